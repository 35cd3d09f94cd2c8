/*
 * Holds the current project and keeps its modified flag in step with a QUndoStack of whole-project
 * snapshots. Edits are bracketed by beginEdit and commitEdit, which push a ProjectSnapshotCommand
 * only when the project differs from the copy taken at the start. Undo and redo come back through
 * restore. While m_followClean is set, the stack's clean state drives the modified flag. It is
 * switched off whenever the document moves that clean state itself.
 */
#include "app/projectdocument.h"

#include "app/projectundo.h"

#include <QScopedValueRollback>
#include <QUndoStack>

namespace Vorlix {

ProjectDocument::ProjectDocument(QObject *parent)
    : QObject(parent)
    , m_undo(new QUndoStack(this))
{
    m_undo->setUndoLimit(UndoLimit);
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        // A clean stack means the project equals the last saved state.
        if (m_followClean)
            markModified(!clean);
    });
}

void ProjectDocument::replace(const Project &project)
{
    {
        // Clearing the stack can change its clean state. Not following it here keeps the modified
        // flag across a replace.
        const QScopedValueRollback<bool> keepMark(m_followClean, false);
        m_editStart.reset();
        m_undo->clear();
        // A document that is still modified gets a stack with no clean state, so no undo or redo
        // can report it as saved.
        if (m_modified)
            m_undo->resetClean();
    }
    m_project = project;
    Q_EMIT replaced();
}

void ProjectDocument::beginEdit()
{
    // A second beginEdit keeps the first snapshot, so nested edits record one step.
    if (!m_editStart)
        m_editStart = m_project;
}

void ProjectDocument::commitEdit(const QString &text)
{
    if (!m_editStart)
        return;
    Project before = std::move(*m_editStart);
    m_editStart.reset();
    // An edit with no net change pushes nothing.
    if (before == m_project)
        return;
    m_undo->push(new ProjectSnapshotCommand(*this, text, std::move(before), m_project));
}

void ProjectDocument::restore(const Project &project)
{
    m_editStart.reset();
    // The change counts as table-only when the projects are equal apart from the timestamp and the
    // table, and both projects have a table.
    const bool tableOnly = [&] {
        Project other = project;
        other.setDateTimeText(m_project.dateTimeText());
        other.setTable(SwitchingTable());
        Project own = m_project;
        own.setTable(SwitchingTable());
        return other == own && project.table() && m_project.table();
    }();
    const QString saved = m_project.dateTimeText();
    m_project = project;
    // The timestamp of the last save is kept through undo and redo.
    m_project.setDateTimeText(saved);
    if (tableOnly)
        Q_EMIT tableChanged();
    else
        Q_EMIT replaced();
}

void ProjectDocument::setTable(const SwitchingTable &table)
{
    m_project.setTable(table);
    Q_EMIT tableChanged();
}

void ProjectDocument::setParameters(qint16 outputs, double rangeMin, double rangeMax)
{
    m_project.setOutputs(outputs);
    m_project.setRangeMin(rangeMin);
    m_project.setRangeMax(rangeMax);
    Q_EMIT parametersChanged();
}

void ProjectDocument::setHwType(qint16 type)
{
    m_project.setHwType(type);
}

void ProjectDocument::setDescription(const QString &text)
{
    m_project.setDescription(text);
    setModified(true);
}

void ProjectDocument::setCalibration(qint32 period, qint32 gain, qint32 zero, double hyst)
{
    m_project.setPeriod(period);
    m_project.setGain(gain);
    m_project.setZero(zero);
    m_project.setHyst(hyst);
}

void ProjectDocument::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    Q_EMIT fileNameChanged();
}

void ProjectDocument::setModified(bool modified)
{
    // The saved state is where the stack stands now; a change outside the stack (a comment
    // confirmed unchanged) leaves no state of the stack that equals the saved one.
    {
        const QScopedValueRollback<bool> keepMark(m_followClean, false);
        // setClean marks the current stack position as the saved state.
        if (!modified)
            m_undo->setClean();
        else if (m_undo->isClean() && !m_editStart)
            m_undo->resetClean(); // an open edit leaves the clean state when it is recorded
    }
    markModified(modified);
}

void ProjectDocument::markModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void ProjectDocument::setSaved(const QString &fileName, const QString &dateTimeText)
{
    m_project.setDateTimeText(dateTimeText);
    setFileName(fileName);
    setModified(false);
}

} // namespace Vorlix
