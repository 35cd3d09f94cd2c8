/*
 * Undo and redo put a whole before or after snapshot back into the document.
 */
#include "app/document/projectundo.h"

namespace Vorlix {

ProjectSnapshotCommand::ProjectSnapshotCommand(ProjectDocument &document, const QString &text,
                                               ProjectDocument::State before,
                                               ProjectDocument::State after)
    : QUndoCommand(text)
    , m_document(document)
    , m_before(std::move(before))
    , m_after(std::move(after))
{}

void ProjectSnapshotCommand::undo()
{
    // The file is taken back only when the step changed the file name, as a new project does.
    m_document.restore(m_before, m_before.fileName != m_after.fileName);
}

void ProjectSnapshotCommand::redo()
{
    // QUndoStack::push calls redo at once, while the document already holds the after state; that
    // first call is skipped.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_document.restore(m_after, m_before.fileName != m_after.fileName);
}

} // namespace Vorlix
