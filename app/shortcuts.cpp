#include "app/shortcuts.h"

#include <QList>

namespace Vorlix {

QKeySequence StandardShortcut(QKeySequence::StandardKey key, const QKeySequence &fallback)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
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

QKeySequence ToolbarShortcut(const QString &toolbarKey)
{
    // Upload writes into the module and Download reads it (the keys name the module's side).
    if (toolbarKey == QLatin1String("New"))
        return NewShortcut();
    if (toolbarKey == QLatin1String("Open"))
        return OpenShortcut();
    if (toolbarKey == QLatin1String("Save"))
        return SaveShortcut();
    if (toolbarKey == QLatin1String("Download"))
        return QKeySequence(Qt::Key_F5);
    if (toolbarKey == QLatin1String("Upload"))
        return QKeySequence(Qt::Key_F6);
    if (toolbarKey == QLatin1String("Verify"))
        return QKeySequence(Qt::Key_F7);
    if (toolbarKey == QLatin1String("Compare"))
        return QKeySequence(Qt::Key_F8);
    return QKeySequence();
}

bool ToolbarButtonOwnsShortcut(const QString &toolbarKey)
{
    return toolbarKey == QLatin1String("Download") || toolbarKey == QLatin1String("Upload") ||
           toolbarKey == QLatin1String("Verify") || toolbarKey == QLatin1String("Compare");
}

QString ToolTipWithShortcut(const QString &toolTip, const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return toolTip;
    return toolTip + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

} // namespace Vorlix
