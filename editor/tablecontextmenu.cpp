/*
 * A right-click menu of four commands (split here, split at a value, merge left, merge right),
 * whose actions' index order matches the Entry values. Triggering an entry emits chosen() with
 * that Entry, inside a guarded handler carrying the entry's failure-report label. popupFor() sets
 * each entry's enabled state from a MenuState and then pops the menu up.
 */
#include "editor/tablecontextmenu.h"

#include "model/failure.h"

#include <QAction>

namespace Vorlix {

TableContextMenu::TableContextMenu(QWidget *parent)
    : QMenu(parent)
{
    // Each with the failure-report label of its handler.
    const struct
    {
        QString caption;
        const char *label;
    } entries[] = {{QStringLiteral("&Vložit mez sem"), "pucSwitches.mnuSplit_Click"},
                   {QStringLiteral("Vložit &mez ..."), "pucSwitches.mnuSplitAt_Click"},
                   {QStringLiteral("Sloučit v&levo"), "pucSwitches.mnuMergeLeft_Click"},
                   {QStringLiteral("Sloučit v&pravo"), "pucSwitches.mnuMergeRight_Click"}};
    for (int i = 0; i < 4; ++i) {
        // The separator before the first merge command sets the two split commands apart from the
        // two merge ones.
        if (i == MergeLeft)
            addSeparator();
        m_entries[i] = addAction(entries[i].caption);
        connect(m_entries[i], &QAction::triggered, this, [this, i, label = entries[i].label] {
            guardedEvent(QLatin1String(label), [&](Steps &at) {
                at(10);
                Q_EMIT chosen(Entry(i));
            });
        });
    }
}

void TableContextMenu::popupFor(const MenuState &state, const QPoint &globalPos)
{
    m_entries[SplitHere]->setEnabled(state.splitHere);
    m_entries[SplitAtValue]->setEnabled(state.splitAtValue);
    m_entries[MergeLeft]->setEnabled(state.mergeLeft);
    m_entries[MergeRight]->setEnabled(state.mergeRight);
    popup(globalPos);
}

QAction *TableContextMenu::entry(int index) const
{
    // Any index outside 0 to 3 gives null.
    return index >= 0 && index < 4 ? m_entries[index] : nullptr;
}

} // namespace Vorlix
