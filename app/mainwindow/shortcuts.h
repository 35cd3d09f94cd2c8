#pragma once

// The keyboard beside the access keys: the standard shortcuts of the file commands and function
// keys for the module commands. The access keys stay as they are ("&Načíst", "&Nastavení" and
// "&Nápověda" share Alt+N), so these are the keys that always work.

#include <QKeySequence>
#include <QString>

namespace Vorlix {

// The platform's binding of a standard key, or `fallback` where the platform has none (save As
// has no binding under some desktops).
QKeySequence standardShortcut(QKeySequence::StandardKey key, const QKeySequence &fallback);

// File menu: new, open, save, save as.
QKeySequence newShortcut();
QKeySequence openShortcut();
QKeySequence saveShortcut();
QKeySequence saveAsShortcut();

// Live measurement on and off (the measurement button).
QKeySequence measureShortcut();

// "Nový projekt (Ctrl+N)": the tool-tip followed by the shortcut as the menus show it; the
// tool-tip alone when there is no shortcut.
QString toolTipWithShortcut(const QString &toolTip, const QKeySequence &shortcut);

} // namespace Vorlix
