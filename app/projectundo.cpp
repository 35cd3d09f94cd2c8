/*
 * Undo command that holds whole-project copies from before and after an edit. QUndoStack::push
 * calls redo at once, so the first call is skipped: the document already holds the after state.
 */
#include "app/projectundo.h"

#include "app/projectdocument.h"

namespace Vorlix {

ProjectSnapshotCommand::ProjectSnapshotCommand(ProjectDocument &document, const QString &text,
                                               Project before, Project after)
    : QUndoCommand(text)
    , m_document(document)
    , m_before(std::move(before))
    , m_after(std::move(after))
{}

void ProjectSnapshotCommand::undo()
{
    m_document.restore(m_before);
}

void ProjectSnapshotCommand::redo()
{
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_document.restore(m_after);
}

} // namespace Vorlix
