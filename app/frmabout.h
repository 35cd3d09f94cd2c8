#pragma once

// frmAbout: the About dialog with the logo, the name, the version line, the maker's lines and,
// where the system has one, a button that starts its system information program. Under them the
// licence (MIT) with its full text, the Qt version the program runs with and a button "O Qt".

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Vorlix {

// "verze 1.01   rev. 000" for 1, 1, 0.
QString VersionLine(int major, int minor, int revision);

// "Qt 6.4.2", and the version built with when it differs from the one running:
// "Qt 6.4.3 (sestaveno s Qt 6.4.2)".
QString QtVersionLine(const QString &running, const QString &builtWith);

// The licence text (LICENSE, built into the program) with each paragraph on one line, so that
// the text box wraps it to its own width.
QString LicenceText();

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
    QLabel *licenceLine() const { return m_licenceLine; }
    QPlainTextEdit *licenceText() const { return m_licenceText; }
    QLabel *qtVersionLine() const { return m_qtVersionLine; }
    QPushButton *aboutQtButton() const { return m_aboutQt; }

    // The maker's lines (copyright, place, e-mail).
    static QStringList MakerLines();

    // Lays the dialog out for its texts.
    void Resize();

private:
    void Form_Load(const QString &systemInfoProgram);
    void cmdOK_Click();
    void cmdSystemInfo_Click();
    void showAboutQt();

    QLabel *m_imgLogo = nullptr;
    QWidget *m_fraInfo = nullptr;
    QLabel *m_lines[LineCount] = {};
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdSystemInfo = nullptr;
    QLabel *m_licenceLine = nullptr;
    QPlainTextEdit *m_licenceText = nullptr;
    QLabel *m_qtVersionLine = nullptr;
    QPushButton *m_aboutQt = nullptr;
};

} // namespace Vorlix
