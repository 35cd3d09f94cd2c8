#pragma once

// ProjectPropertiesDialog: the project information dialog, where the project comment is edited and
// the time of the last save is shown.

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
QStringList charactersOutsideCodePage(const QString &text);

class ProjectPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // W065 is shown in a box of ui.
    ProjectPropertiesDialog(ProjectDocument &document, IUserInterface &ui, QWidget *mainWindow);

    QPlainTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    QLabel *lastSavedLabel() const { return m_lastSavedLabel; }
    QPushButton *okButton() const { return m_okButton; }

    // Takes the comment into the project (which marks it modified) and closes; a comment with
    // characters the project file cannot hold is refused with W065 and the dialog stays open.
    void confirm();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpContents();

    ProjectDocument &m_document;
    IUserInterface &m_ui;
    QPlainTextEdit *m_descriptionEdit = nullptr;
    QLabel *m_lastSavedLabel = nullptr;
    QPushButton *m_okButton = nullptr;
};

} // namespace Vorlix
