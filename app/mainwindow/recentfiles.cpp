/*
 * Keeps numbered groups of recently used files, each shown as menu entries or as a submenu, and
 * reports clicks on them. Within a group the entries array counts from 1, with entries[1] the
 * newest. fileAccess moves a name to the front, adds a menu action while the group is not full,
 * and renumbers all captions through updateMenuItems. Each action carries a command id that
 * encodes group and slot, which fireRFEvent decodes when the menu bar reports a click.
 */
#include "app/mainwindow/recentfiles.h"

#include "model/failure.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("CRecentFiles.");

// A null menu or no action with that id gives nullptr, and the caller then leaves the caption as
// it is.
QAction *findAction(QMenu *menu, qint32 commandId)
{
    if (!menu)
        return nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (RecentFilesMenu::commandId(action) == commandId)
            return action;
    }
    return nullptr;
}

// A file name shown as a menu caption: its ampersands are text, not access keys.
QString menuText(const QString &fileName)
{
    QString text = fileName;
    // Example: "A&B.prj" becomes "A&&B.prj", so the "&1. " prefix stays the only access key.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

RecentFilesMenu::RecentFilesMenu(QMenuBar *commandSource, QObject *parent)
    : QObject(parent)
{
    guardedVoid(Module + QStringLiteral("Class_Initialize"), [&](Steps &at) {
        at(10);
        // Without a menu bar the groups never report clicks.
        if (commandSource) {
            m_hook = connect(commandSource, &QMenuBar::triggered, this,
                             [this](QAction *action) { fireRFEvent(commandId(action)); });
        }
    });
}

void RecentFilesMenu::unhook()
{
    disconnect(m_hook);
}

qint32 RecentFilesMenu::commandId(const QAction *action)
{
    // Separators carry 0, which fireRFEvent ignores.
    return action ? action->data().toInt() : 0;
}

quint16 RecentFilesMenu::addGroup(const QString &caption, QMenu *menu, bool inSubmenu,
                                  qint32 insertPosition, quint8 separators)
{
    return guarded(Module + QStringLiteral("AddGroup"), quint16(0), [&](Steps &at) {
        at(10);
        Group added;
        added.caption = caption;
        added.id = freeId();
        added.insertPosition = insertPosition;
        added.inSubmenu = inSubmenu;
        added.menu = menu;
        added.separators = separators;
        at(20);
        // Example: the group with id 2 gets 513 for slot 1 and 514 for slot 2; dividing by 256 in
        // fireRFEvent recovers 2.
        for (int k = 1; k <= MaxEntries; ++k)
            added.entries[k].commandId = k + 256 * added.id;
        at(30);
        if (inSubmenu) {
            auto *submenu = new QMenu(caption, menu);
            const QList<QAction *> actions = menu->actions();
            // Past the last action the submenu is appended; its entries then start at its top.
            menu->insertMenu(insertPosition < actions.size() ? actions.at(insertPosition) : nullptr,
                             submenu);
            added.menu = submenu;
            added.insertPosition = 0;
        }
        at(40);
        m_groups.append(added);
        return added.id;
    });
}

bool RecentFilesMenu::fileAccess(const QString &fileName, quint16 groupId)
{
    return guarded(Module + QStringLiteral("FileAccess"), false, [&](Steps &at) {
        at(10);
        const int g = getGroupIndex(groupId);
        if (g == 0)
            return true;
        Group &grp = group(g);
        const int found = findItem(g, fileName);
        at(20);
        // A known name shifts only the slots above it; a new one shifts all of them, and in a full
        // group the oldest falls off.
        if (found > 0)
            shakeDown(g, 1, found - 1);
        else
            shakeDown(g, 1, grp.entryCount);
        at(30);
        // The newest spelling replaces an entry matched regardless of case.
        grp.entries[1].fileName = fileName;
        at(40);
        // An action is added only for a new name in a group that is not full; separators come with
        // the first entry of a group placed in the menu itself, around insertPosition+1, where
        // entries go.
        if (found == 0 && grp.entryCount < MaxEntries) {
            if (grp.entryCount == 0 && !grp.inSubmenu) {
                if (grp.separators & SeparatorBefore)
                    insertItem(grp.menu, QStringLiteral("-"), 0, grp.insertPosition);
                if (grp.separators & SeparatorAfter)
                    insertItem(grp.menu, QStringLiteral("-"), 0, grp.insertPosition + 1);
            }
            at(50);
            // Each new action is put on top and gets the next slot's id, so the topmost action
            // carries the highest slot's id.
            insertItem(grp.menu, fileName, grp.entries[grp.entryCount + 1].commandId,
                       grp.inSubmenu ? grp.insertPosition : grp.insertPosition + 1);
            ++grp.entryCount;
        }
        at(60);
        updateMenuItems(g);
        return true;
    });
}

QStringList RecentFilesMenu::getFilelist(quint16 groupId) const
{
    return guarded(Module + QStringLiteral("GetFilelist"), QStringList(), [&](Steps &at) {
        at(10);
        QStringList files;
        const int g = getGroupIndex(groupId);
        if (g == 0)
            return files;
        const Group &grp = group(g);
        // Oldest first, so setFileList replaying the list through fileAccess ends with the newest
        // in slot 1 again.
        for (int k = grp.entryCount; k >= 1; --k)
            files.append(grp.entries[k].fileName);
        return files;
    });
}

void RecentFilesMenu::setFileList(quint16 groupId, const QStringList &files)
{
    guardedVoid(Module + QStringLiteral("SetFileList"), [&](Steps &at) {
        at(10);
        for (const QString &file : files)
            fileAccess(file, groupId);
    });
}

void RecentFilesMenu::fireRFEvent(qint32 commandValue)
{
    guardedVoid(Module + QStringLiteral("FireEvent"), [&](Steps &at) {
        at(10);
        // Lower values, such as the 0 of separators, name no group.
        if (commandValue < 256)
            return;
        const int g = getGroupIndex(static_cast<quint16>(commandValue / 256));
        if (g == 0)
            return;
        at(20);
        const int k = getItemIndex(g, commandValue);
        if (k == 0)
            return;
        at(30);
        const Group &grp = group(g);
        // Slots and actions run in opposite order: with 3 entries, the action holding slot 3's id
        // is topmost, is captioned 1., and opens entries[1].
        const QString fileName = grp.entries[grp.entryCount - k + 1].fileName;
        Q_EMIT recentFileClick(grp.id, fileName);
    });
}

int RecentFilesMenu::getGroupIndex(quint16 groupId) const
{
    return guarded(Module + QStringLiteral("GetGroupIndex"), 0, [&](Steps &at) {
        at(10);
        int index = 0;
        // Group indexes count from 1, with 0 meaning not found.
        for (int i = 1; i <= m_groups.size(); ++i) {
            if (group(i).id == groupId)
                index = i; // the last match wins
        }
        return index;
    });
}

int RecentFilesMenu::getItemIndex(int groupIndex, qint32 commandId) const
{
    return guarded(Module + QStringLiteral("GetItemIndex"), 0, [&](Steps &at) {
        at(10);
        const Group &grp = group(groupIndex);
        for (int k = 1; k <= grp.entryCount; ++k) {
            if (grp.entries[k].commandId == commandId)
                return k;
        }
        return 0;
    });
}

int RecentFilesMenu::findItem(int groupIndex, const QString &fileName) const
{
    return guarded(Module + QStringLiteral("FindItem"), 0, [&](Steps &at) {
        at(10);
        const Group &grp = group(groupIndex);
        for (int k = 1; k <= grp.entryCount; ++k) {
            if (grp.entries[k].fileName.compare(fileName, Qt::CaseInsensitive) == 0)
                return k;
        }
        return 0;
    });
}

quint16 RecentFilesMenu::freeId() const
{
    return guarded(Module + QStringLiteral("GetFreeID"), quint16(1), [&](Steps &at) {
        at(10);
        quint16 largest = 0;
        for (const Group &grp : m_groups)
            largest = qMax(largest, grp.id);
        // One more than the largest id, so 1 for the first group.
        return static_cast<quint16>(largest + 1);
    });
}

bool RecentFilesMenu::shakeDown(int groupIndex, int from, int to)
{
    return guarded(Module + QStringLiteral("ShakeDown"), false, [&](Steps &at) {
        at(10);
        if (to > MaxEntries || from < 0)
            return false;
        Group &grp = group(groupIndex);
        at(20);
        // Slot MaxEntries is never copied down, so its name is lost; with to 0, as for an empty
        // group, nothing moves.
        for (int i = to; i >= qMax(from, 1); --i) {
            if (i != MaxEntries)
                grp.entries[i + 1].fileName = grp.entries[i].fileName;
        }
        return true;
    });
}

void RecentFilesMenu::insertItem(QMenu *menu, const QString &text, qint32 commandId, int position)
{
    guardedVoid(Module + QStringLiteral("InsertItem"), [&](Steps &at) {
        at(10);
        // A null menu raises ObjectNotSet before any action is created.
        if (!menu)
            raiseFailure(ErrNo::ObjectNotSet);
        auto *action = new QAction(menu);
        if (text == QLatin1String("-"))
            action->setSeparator(true);
        else
            action->setText(menuText(text));
        action->setData(commandId);
        action->setEnabled(true);
        at(20);
        const QList<QAction *> actions = menu->actions();
        // An out-of-range position appends the action.
        menu->insertAction(
            position >= 0 && position < actions.size() ? actions.at(position) : nullptr, action);
    });
}

void RecentFilesMenu::updateMenuItems(int groupIndex)
{
    guardedVoid(Module + QStringLiteral("UpdateMenuItems"), [&](Steps &at) {
        at(10);
        const Group &grp = group(groupIndex);
        for (int i = 1; i <= grp.entryCount; ++i) {
            // n is the number shown by the action holding slot i's id, counted from the far end:
            // with 3 entries slot 3's action shows 1., slot 1's shows 3.
            const int n = grp.entryCount - i + 1;
            if (QAction *action = findAction(grp.menu, grp.entries[i].commandId)) {
                action->setText(QStringLiteral("&%1. ").arg(n) + menuText(grp.entries[n].fileName));
            }
        }
    });
}

} // namespace Vorlix
