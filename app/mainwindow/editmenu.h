#pragma once

// The menu "Úpravy": undo and redo of the project's edits, their texts naming the step.

class QMenu;
class QMenuBar;
class QUndoStack;

namespace Vorlix {

QMenu *addEditMenu(QMenuBar *bar, QUndoStack *stack);

} // namespace Vorlix
