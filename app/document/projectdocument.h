#pragma once

// ProjectDocument: the window's current project (currentProject) with its file state, the file
// it was opened from or saved to and whether it has unsaved changes. Everything that changes the
// current project goes through here, and the views follow the signals.
//
// The setters change the project only: whoever edits also marks the document modified, as the
// edit rules say (a programmatic change of the module type, for one, does not).
//
// The user's edits are undoable: an edit opens with beginEdit (or an EditStep) and closes with
// commitEdit, which puts the project and its file name before and after on the undo stack as one
// step. A new, opened or read project empties the stack, unless it comes within an EditStep (a new
// range starts a new project: undoing it brings the old one back). The stack's clean state is the
// saved project, so undoing back to it clears the modified mark.

#include "model/project.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;

namespace Vorlix {

class ProjectDocument : public QObject
{
    Q_OBJECT

public:
    explicit ProjectDocument(QObject *parent = nullptr);

    const Project &project() const { return m_project; }
    const QString &fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }

    // A new, opened or read project takes the place of the current one.
    void replace(const Project &project);
    // The switching table after a Write's merge or as a new project's first column.
    void setTable(const SwitchingTable &table);
    // One edit of the user's of the switching table: `change` edits the table in place and says
    // whether it did. A change is one undoable step named `text`, or belongs to the edit opened
    // with beginEdit() (a limit drag is recorded when the button is released); it marks the
    // project modified and tableChanged() tells the views. Returns what `change` returned.
    bool editTable(const QString &text, const std::function<bool(SwitchingTable &)> &change);
    // The range and outputs chosen in the module parameter lists; the table stays.
    void setParameters(qint16 outputs, double rangeMin, double rangeMax);
    void setHwType(qint16 type);
    // The comment: marks the project modified, also when the text is unchanged.
    void setDescription(const QString &text);
    void setCalibration(qint32 period, qint32 gain, qint32 zero, double hyst);

    void setFileName(const QString &fileName);
    void setModified(bool modified);
    // A save has written the project to `fileName` at the shown moment.
    void setSaved(const QString &fileName, const QString &dateTimeText);

    // Undo and redo of the user's edits.
    QUndoStack *undoStack() const { return m_undo; }
    static constexpr int UndoLimit = 100;
    // An edit of the user's begins: the project as it is now is what undoing it returns to. While
    // an edit is open further calls keep that state (a whole limit drag is one step).
    void beginEdit();
    // The open edit is complete: one undoable step named `text` when it changed the project.
    void commitEdit(const QString &text);
    // What one undoable step takes back: the project and the file it belongs to.
    struct State
    {
        Project project;
        QString fileName;
        bool operator==(const State &) const = default;
    };
    // Puts a state from the undo stack back, keeping the file name and the date of the last save
    // unless `withFile`.
    void restore(const State &state, bool withFile);

    // One undoable step for the changes made while it lives. Steps opened inside it belong to it
    // and take its name.
    class EditStep
    {
    public:
        EditStep(ProjectDocument &document, QString text)
            : m_document(document)
            , m_text(std::move(text))
        {
            m_document.beginEdit();
            ++m_document.m_openSteps;
        }
        ~EditStep()
        {
            if (--m_document.m_openSteps == 0)
                m_document.commitEdit(m_text);
        }
        EditStep(const EditStep &) = delete;
        EditStep &operator=(const EditStep &) = delete;

    private:
        ProjectDocument &m_document;
        QString m_text;
    };

Q_SIGNALS:
    void replaced();
    void tableChanged();
    // The range or the outputs changed: the editor shows the table again.
    void parametersChanged();
    void modifiedChanged(bool modified);
    void fileNameChanged();

private:
    void markModified(bool modified);

    Project m_project;
    QString m_fileName;
    bool m_modified = false;
    QUndoStack *m_undo;
    std::optional<State> m_editStart; // the state before the open edit
    int m_openSteps = 0;              // EditSteps alive, the outermost one names the step
    // True while a state from the stack is put back: the mark then follows the stack alone.
    bool m_restoring = false;
    // False while the stack is emptied: a new project keeps the mark it was given.
    bool m_followClean = true;
};

} // namespace Vorlix
