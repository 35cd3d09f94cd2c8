#pragma once

// AboutDialog: the About dialog with the logo, the name, the version line, the maker's lines and,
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
QString versionLine(int major, int minor, int revision);

// "Qt 6.4.2", and the version built with when it differs from the one running:
// "Qt 6.4.3 (sestaveno s Qt 6.4.2)".
QString qtVersionText(const QString &running, const QString &builtWith);

// The licence text (LICENSE, built into the program) with each paragraph on one line, so that
// the text box wraps it to its own width.
QString mitLicenceText();

// The system information program on the search path (the PATH when the list is empty); empty
// when none is installed.
QString findSystemInfoProgram(const QStringList &searchPaths = QStringList());

class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int LineCount = 7;

    // With an empty program the system-information button stays hidden.
    AboutDialog(QWidget *mainWindow, const QString &systemInfoProgram);
    // Looks the program up on the PATH.
    explicit AboutDialog(QWidget *mainWindow);

    QLabel *line(int index) const { return m_lines[index]; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *systemInfoButton() const { return m_systemInfoButton; }
    QWidget *infoFrame() const { return m_infoFrame; }
    QLabel *licenceLine() const { return m_licenceLine; }
    QPlainTextEdit *licenceText() const { return m_licenceText; }
    QLabel *qtVersionLine() const { return m_qtVersionLine; }
    QPushButton *aboutQtButton() const { return m_aboutQt; }

    // The maker's lines (copyright, place, e-mail).
    static QStringList makerLines();

    // Lays the dialog out for its texts.
    void fitToContents();

private:
    void setUpContents(const QString &systemInfoProgram);
    void confirm();
    void showSystemInfo();
    void showAboutQt();

    QLabel *m_logoLabel = nullptr;
    QWidget *m_infoFrame = nullptr;
    QLabel *m_lines[LineCount] = {};
    QPushButton *m_okButton = nullptr;
    QPushButton *m_systemInfoButton = nullptr;
    QLabel *m_licenceLine = nullptr;
    QPlainTextEdit *m_licenceText = nullptr;
    QLabel *m_qtVersionLine = nullptr;
    QPushButton *m_aboutQt = nullptr;
};

} // namespace Vorlix
