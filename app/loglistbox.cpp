/*
 * Lets MessageLog write into a list widget. LogListBox answers the LogLines calls with list items,
 * and m_log is a MessageLog over this same object, so log() hands out the log that drives it.
 * Painting is off between beginChange() and endChange(), and a tool-tip handler shows any line
 * that the viewport cuts.
 */
#include "app/loglistbox.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace Vorlix {

// m_log is built over *this as its LogLines; that base is already constructed when the member is.
LogListBox::LogListBox(QWidget *parent)
    : QListWidget(parent)
    , m_log(*this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line keeps its own width, so that the widest one sets the horizontal scroll range.
    setUniformItemSizes(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

int LogListBox::count() const
{
    // Forwards explicitly, since QListWidget and LogLines both have a count().
    return QListWidget::count();
}

QString LogListBox::line(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

void LogListBox::insertLine(int index, const QString &text)
{
    insertItem(index, text);
    // Scrolls even when another line is selected, so the newest line stays visible.
    scrollToItem(item(index));
}

void LogListBox::setLine(int index, const QString &text)
{
    if (QListWidgetItem *it = item(index))
        it->setText(text);
}

int LogListBox::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    // Returns -1 when nothing is selected; with single selection there is at most one selected
    // item.
    return selected.isEmpty() ? -1 : row(selected.first());
}

void LogListBox::select(int index)
{
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    // For an index with no item, no scrolling happens.
    if (const QListWidgetItem *it = item(index))
        scrollToItem(it);
}

void LogListBox::beginChange()
{
    setUpdatesEnabled(false);
}

void LogListBox::endChange()
{
    setUpdatesEnabled(true);
    // processEvents() lets the repaint and pending window events run before the log's caller
    // continues.
    QCoreApplication::processEvents();
}

QString LogListBox::lineToolTipAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return QString();
    const QString text = index.data().toString();
    // The text starts after the item's margin; it is whole when both ends are in the viewport.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int left = visualRect(index).left() + margin;
    const int right = left + fontMetrics().horizontalAdvance(text);
    // With a margin of 3 and a 320-pixel text in a 300-pixel viewport, right is 323, so the whole
    // line is returned. A line scrolled so that left is negative is returned too.
    if (text.isEmpty() || (left >= 0 && right <= viewport()->width()))
        return QString();
    return text;
}

bool LogListBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString line = lineToolTipAt(help->pos());
        if (!line.isEmpty()) {
            const QRect rect = visualRect(indexAt(help->pos()));
            // The item's rect keeps the tip only while the pointer stays over that line, and
            // returning true stops the default tool-tip.
            QToolTip::showText(help->globalPos(), line, viewport(), rect);
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}

QStringList LogListBox::lines() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result.append(line(i));
    return result;
}

} // namespace Vorlix
