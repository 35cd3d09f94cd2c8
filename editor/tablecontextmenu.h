#pragma once

// The menu a right click on a column opens: split it here or at a typed value, merge it with its
// left or right neighbour. The entries are enabled as the table's rules allow for that column;
// the view carries out the chosen one.

#include "editor/tablegeometry.h"

#include <QMenu>

class QAction;

namespace Vorlix {

class TableContextMenu : public QMenu
{
    Q_OBJECT

public:
    enum Entry { SplitHere, SplitAtValue, MergeLeft, MergeRight };

    explicit TableContextMenu(QWidget *parent);

    // Opens at `globalPos` with the entries `state` allows.
    void popupFor(const MenuState &state, const QPoint &globalPos);
    QAction *entry(int index) const; // 0 split here, 1 split at value, 2 left, 3 right

Q_SIGNALS:
    void chosen(Vorlix::TableContextMenu::Entry entry);

private:
    QAction *m_entries[4];
};

} // namespace Vorlix
