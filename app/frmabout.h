#pragma once

// frmAbout: the About dialog with the logo, the name, the version line, the maker's lines and,
// where the system has one, a button that starts its system information program.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

namespace Vorlix {

// "verze 1.01   rev. 000" for 1, 1, 0.
QString VersionLine(int major, int minor, int revision);

// The system information program on the search path (the PATH when the list is empty); empty
// when none is installed.
QString FindSystemInfoProgram(const QStringList &searchPaths = QStringList());

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static constexpr int LineCount = 7;

    // With an empty program the system-information button stays hidden.
    frmAbout(QWidget *mainWindow, const QString &systemInfoProgram);
    // Looks the program up on the PATH.
    explicit frmAbout(QWidget *mainWindow);

    QLabel *line(int index) const { return m_lines[index]; }
    QPushButton *okButton() const { return m_cmdOK; }
    QPushButton *systemInfoButton() const { return m_cmdSystemInfo; }
    QWidget *infoFrame() const { return m_fraInfo; }

    // The maker's lines (copyright, place, e-mail).
    static QStringList MakerLines();

    // Lays the dialog out for its texts.
    void Resize();

private:
    void Form_Load(const QString &systemInfoProgram);
    void cmdOK_Click();
    void cmdSystemInfo_Click();

    QLabel *m_imgLogo = nullptr;
    QWidget *m_fraInfo = nullptr;
    QLabel *m_lines[LineCount] = {};
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdSystemInfo = nullptr;
};

} // namespace Vorlix
