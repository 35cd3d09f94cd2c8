/*
 * Builds the main window's keyboard shortcuts and tool-tips. Each file command takes the
 * platform's first binding for its standard key, or a fixed Ctrl combination where the platform
 * has none. Live measurement is always F9.
 */
#include "app/mainwindow/shortcuts.h"

#include <QList>

namespace Vorlix {

QKeySequence standardShortcut(QKeySequence::StandardKey key, const QKeySequence &fallback)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // When the platform lists several bindings, the first one is used.
    return bindings.isEmpty() ? fallback : bindings.first();
}

QKeySequence newShortcut()
{
    return standardShortcut(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
}

QKeySequence openShortcut()
{
    return standardShortcut(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
}

QKeySequence saveShortcut()
{
    return standardShortcut(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
}

QKeySequence saveAsShortcut()
{
    return standardShortcut(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

QKeySequence measureShortcut()
{
    return QKeySequence(Qt::Key_F9);
}

QString toolTipWithShortcut(const QString &toolTip, const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return toolTip;
    // NativeText renders the shortcut in the platform's own form, as the menus show it.
    return toolTip + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

} // namespace Vorlix
