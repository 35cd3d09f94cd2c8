#pragma once

// One undoable edit of the project: the whole project (and its file name) before and after it. A
// project is a small value (at most 48 columns), so a snapshot is simpler and safer than an inverse
// per operation.

#include "app/document/projectdocument.h"

#include <QUndoCommand>

#include <QString>

namespace Vorlix {

// The names of the steps, shown after "Zpět: " and "Znovu: ".
namespace UndoText {
inline const QString Outputs = QStringLiteral("změna výstupů");
inline const QString Split = QStringLiteral("vložení meze");
inline const QString MergeLeft = QStringLiteral("sloučení vlevo");
inline const QString MergeRight = QStringLiteral("sloučení vpravo");
inline const QString MoveLimit = QStringLiteral("přesun meze");
inline const QString HwType = QStringLiteral("změna typu modulu");
inline const QString Range = QStringLiteral("změna rozsahu");
inline const QString OutputCount = QStringLiteral("změna počtu výstupů");
inline const QString Calibration = QStringLiteral("kalibrace");
inline const QString Properties = QStringLiteral("vlastnosti projektu");
inline const QString WriteMerge = QStringLiteral("sloučení při zápisu");
} // namespace UndoText

class ProjectSnapshotCommand : public QUndoCommand
{
public:
    ProjectSnapshotCommand(ProjectDocument &document, const QString &text,
                           ProjectDocument::State before, ProjectDocument::State after);

    void undo() override;
    // The first redo is the push: the project is already in its after state.
    void redo() override;

private:
    ProjectDocument &m_document;
    ProjectDocument::State m_before;
    ProjectDocument::State m_after;
    bool m_pushed = false;
};

} // namespace Vorlix
