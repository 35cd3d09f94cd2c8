/*
 * Supplies the application's shortcuts: the platform's binding for a standard key, or a fixed Ctrl
 * combination where the platform has none. It also appends a shortcut, in native text, to a
 * tooltip.
 */
#include "app/shortcuts.h"

#include <QList>

namespace Vorlix {

QKeySequence StandardShortcut(QKeySequence::StandardKey key, const QKeySequence &fallback)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // The first binding is the platform's primary one. An empty list, as for a key the platform
    // does not bind, gives the fallback.
    return bindings.isEmpty() ? fallback : bindings.first();
}

QKeySequence NewShortcut()
{
    return StandardShortcut(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
}

QKeySequence OpenShortcut()
{
    return StandardShortcut(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
}

QKeySequence SaveShortcut()
{
    return StandardShortcut(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
}

QKeySequence SaveAsShortcut()
{
    return StandardShortcut(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

QKeySequence MeasureShortcut()
{
    return QKeySequence(Qt::Key_F9);
}

QString ToolTipWithShortcut(const QString &toolTip, const QKeySequence &shortcut)
{
    // With no shortcut the tooltip is returned as it is, without empty parentheses.
    if (shortcut.isEmpty())
        return toolTip;
    return toolTip + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

} // namespace Vorlix
