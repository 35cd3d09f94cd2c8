#pragma once

// RecentFilesMenu: lists of recently used project files shown as numbered entries in a menu of the
// main window. Each group lives either directly in a menu (from an insert position on) or in a
// submenu of its own, and holds at most five files, newest first. Slot k of group g carries the
// command identifier k + 256 * g (257 to 261 for the program's one group); choosing an entry
// raises recentFileClick with its file name.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;
class QAction;

namespace Vorlix {

class RecentFilesMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxEntries = 5;
    static constexpr quint8 SeparatorBefore = 1;
    static constexpr quint8 SeparatorAfter = 2;

    // Hooks the command messages of the menu bar: every chosen menu entry goes to fireRFEvent
    // with its command identifier (the action's data) before its own handling.
    explicit RecentFilesMenu(QMenuBar *commandSource, QObject *parent = nullptr);

    // Gives the menu bar its own handling back (closing of the main window).
    void unhook();

    quint16 addGroup(const QString &caption, QMenu *menu, bool inSubmenu, qint32 insertPosition,
                     quint8 separators);
    // Puts the file at the top of the group; always true.
    bool fileAccess(const QString &fileName, quint16 groupId);
    // The group's files, oldest first.
    QStringList getFilelist(quint16 groupId) const;
    // fileAccess for each name in list order, so the last one ends at the top.
    void setFileList(quint16 groupId, const QStringList &files);
    // Raises recentFileClick when the value is the command identifier of an entry.
    void fireRFEvent(qint32 commandValue);

    // The command identifier a menu action carries (0 for none).
    static qint32 commandId(const QAction *action);

Q_SIGNALS:
    void recentFileClick(quint16 groupId, const QString &fileName);

private:
    struct Slot
    {
        qint32 commandId = 0;
        QString fileName;
    };
    struct Group
    {
        qint32 insertPosition = 0;
        QString caption;
        quint16 id = 0;
        bool inSubmenu = false;
        int entryCount = 0;
        Slot entries[MaxEntries + 1]; // 1-based; element 0 unused
        QPointer<QMenu> menu;
        quint8 separators = 0;
    };

    // 1-based indexes; 0 when none.
    int getGroupIndex(quint16 groupId) const;
    int getItemIndex(int groupIndex, qint32 commandId) const;
    int findItem(int groupIndex, const QString &fileName) const;
    quint16 freeId() const;
    bool shakeDown(int groupIndex, int from, int to);
    void insertItem(QMenu *menu, const QString &text, qint32 commandId, int position);
    void updateMenuItems(int groupIndex);

    Group &group(int index) { return m_groups[index - 1]; }
    const Group &group(int index) const { return m_groups[index - 1]; }

    QList<Group> m_groups;
    QMetaObject::Connection m_hook;
};

} // namespace Vorlix
