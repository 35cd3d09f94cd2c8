#pragma once

// frmProperties: the project information dialog, where the project comment is edited and the
// time of the last save is shown.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Vorlix {

class IUserInterface;
class ProjectDocument;

// The characters of `text` that a project file (Windows-1250) cannot hold, each once, in the
// order they first appear.
QStringList CharactersOutsideCodePage(const QString &text);

class frmProperties : public QDialog
{
    Q_OBJECT

public:
    // W065 is shown in a box of ui.
    frmProperties(ProjectDocument &document, IUserInterface &ui, QWidget *mainWindow);

    QPlainTextEdit *txtDescription() const { return m_txtDescription; }
    QLabel *lblLastSaved() const { return m_lblLastSaved; }
    QPushButton *okButton() const { return m_cmdOK; }

    // Takes the comment into the project (which marks it modified) and closes; a comment with
    // characters the project file cannot hold is refused with W065 and the dialog stays open.
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();

    ProjectDocument &m_document;
    IUserInterface &m_ui;
    QPlainTextEdit *m_txtDescription = nullptr;
    QLabel *m_lblLastSaved = nullptr;
    QPushButton *m_cmdOK = nullptr;
};

} // namespace Vorlix
