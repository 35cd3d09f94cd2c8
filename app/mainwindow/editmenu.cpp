/*
 * Builds the Úpravy menu, whose undo and redo actions follow a QUndoStack's availability and step
 * texts and call its undo and redo.
 */
#include "app/mainwindow/editmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace Vorlix {

namespace {

// "&Zpět" alone while there is nothing to undo, "&Zpět: vložení meze" otherwise; the same for
// redo. The action follows the stack through its two signals.
QAction *stepAction(QMenu *menu, const QString &caption, QUndoStack *stack,
                    void (QUndoStack::*enabledChanged)(bool),
                    void (QUndoStack::*textChanged)(const QString &), void (QUndoStack::*step)())
{
    QAction *action = menu->addAction(caption);
    // An empty step text leaves the bare caption. The caption is captured by value because the
    // lambda stays connected after this function returns.
    const auto setStepText = [action, caption](const QString &text) {
        action->setText(text.isEmpty() ? caption : caption + QStringLiteral(": ") + text);
    };
    // The action stays disabled until the stack's enabledChanged signal reports that a step is
    // available.
    action->setEnabled(false);
    // Triggering the action calls the stack's undo or redo directly, with no guard around it.
    QObject::connect(action, &QAction::triggered, stack, step);
    QObject::connect(stack, enabledChanged, action, &QAction::setEnabled);
    QObject::connect(stack, textChanged, action, setStepText);
    return action;
}

} // namespace

QMenu *addEditMenu(QMenuBar *bar, QUndoStack *stack)
{
    QMenu *menu = bar->addMenu(QStringLiteral("Ú&pravy"));
    QAction *undo = stepAction(menu, QStringLiteral("&Zpět"), stack, &QUndoStack::canUndoChanged,
                               &QUndoStack::undoTextChanged, &QUndoStack::undo);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = stepAction(menu, QStringLiteral("Z&novu"), stack, &QUndoStack::canRedoChanged,
                               &QUndoStack::redoTextChanged, &QUndoStack::redo);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    return menu;
}

} // namespace Vorlix
