#include "app/document/projectdocument.h"

#include "app/document/projectundo.h"

#include <QScopedValueRollback>
#include <QUndoStack>

namespace Vorlix {

ProjectDocument::ProjectDocument(QObject *parent)
    : QObject(parent)
    , m_undo(new QUndoStack(this))
{
    m_undo->setUndoLimit(UndoLimit);
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (m_followClean)
            markModified(!clean);
    });
}

void ProjectDocument::replace(const Project &project)
{
    if (m_openSteps == 0) {
        const QScopedValueRollback<bool> keepMark(m_followClean, false);
        m_editStart.reset();
        m_undo->clear();
        if (m_modified)
            m_undo->resetClean();
    }
    m_project = project;
    Q_EMIT replaced();
}

void ProjectDocument::beginEdit()
{
    if (!m_editStart)
        m_editStart = State{m_project, m_fileName};
}

void ProjectDocument::commitEdit(const QString &text)
{
    if (!m_editStart)
        return;
    State before = std::move(*m_editStart);
    m_editStart.reset();
    State after{m_project, m_fileName};
    if (before == after)
        return;
    m_undo->push(new ProjectSnapshotCommand(*this, text, std::move(before), std::move(after)));
}

void ProjectDocument::restore(const State &state, bool withFile)
{
    const Project &project = state.project;
    const QScopedValueRollback<bool> restoring(m_restoring, true);
    m_editStart.reset();
    const bool tableOnly = [&] {
        Project other = project;
        other.setDateTimeText(m_project.dateTimeText());
        other.setTable(SwitchingTable());
        Project own = m_project;
        own.setTable(SwitchingTable());
        return other == own && project.table() && m_project.table();
    }();
    // The file name and the date of its last save are the document's, saved apart from the
    // steps; only a step that changed the file (a new project) takes them back.
    const QString saved = withFile ? project.dateTimeText() : m_project.dateTimeText();
    if (withFile)
        setFileName(state.fileName);
    m_project = project;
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

bool ProjectDocument::editTable(const QString &text,
                                const std::function<bool(SwitchingTable &)> &change)
{
    if (!m_project.table())
        m_project.initTable();
    // An edit already open (a drag) takes this change in; otherwise it is a step of its own.
    const bool ownStep = !m_editStart && m_openSteps == 0;
    beginEdit();
    if (!change(*m_project.table())) {
        if (ownStep)
            m_editStart.reset();
        return false;
    }
    setModified(true);
    Q_EMIT tableChanged();
    if (ownStep)
        commitEdit(text);
    return true;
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
    // The views answer a state put back as they answer any change (the parameter lists mark the
    // project modified when they show a range): the stack alone knows whether it is the saved one.
    if (m_restoring)
        return;
    // The saved state is where the stack stands now; a change outside the stack (a comment
    // confirmed unchanged) leaves no state of the stack that equals the saved one. An open edit
    // leaves the clean state when it is recorded; a new project started within one (a new range)
    // is not a saved state.
    {
        const QScopedValueRollback<bool> keepMark(m_followClean, false);
        if (!modified && m_openSteps == 0)
            m_undo->setClean();
        else if (modified && m_undo->isClean() && !m_editStart)
            m_undo->resetClean();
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
