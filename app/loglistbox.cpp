#include "app/loglistbox.h"

#include <QCoreApplication>

namespace Vorlix {

LogListBox::LogListBox(QWidget *parent)
    : QListWidget(parent)
    , m_log(*this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

int LogListBox::count() const
{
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
}

void LogListBox::setLine(int index, const QString &text)
{
    if (QListWidgetItem *it = item(index))
        it->setText(text);
}

int LogListBox::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void LogListBox::select(int index)
{
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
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
    QCoreApplication::processEvents();
}

QStringList LogListBox::lines() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result.append(line(i));
    return result;
}

} // namespace Vorlix
