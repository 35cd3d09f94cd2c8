/*
 * Shows the message log as a QListWidget that serves MessageLog's line interface. Callers address
 * lines by a running index that keeps counting past lines dropped from the top: m_dropped turns an
 * index into a row, and count() adds it back. Each item stores the time it was inserted under
 * TimeRole and shows that time as its tool-tip. The viewport's tool-tip event shows the whole text
 * instead when a line is cut off at either side. The context menu copies the lines, saves them
 * with their times, or clears them.
 */
#include "app/mainwindow/loglistbox.h"

#include "app/common/projectfiledialog.h"
#include "model/programsettings.h"
#include "model/safesave.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace Vorlix {

LogListBox::LogListBox(QWidget *parent)
    : QListWidget(parent)
    , m_log(*this)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every line keeps its own width, so that the widest one sets the horizontal scroll range.
    setUniformItemSizes(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

namespace {

// Item data role that holds the QDateTime at which the line was inserted.
constexpr int TimeRole = Qt::UserRole + 1;

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

int LogListBox::count() const
{
    // Example: with MaxLines at 10000 and 10003 lines written, 10000 rows remain, m_dropped is 3,
    // and count() gives 10003.
    return QListWidget::count() + m_dropped;
}

QString LogListBox::line(int index) const
{
    // A dropped index maps to a negative row, so item() returns null and the text is empty. In the
    // example above, index 3 is row 0.
    const QListWidgetItem *it = item(index - m_dropped);
    return it ? it->text() : QString();
}

void LogListBox::insertLine(int index, const QString &text)
{
    auto *it = new QListWidgetItem(text);
    const QDateTime now = QDateTime::currentDateTime();
    it->setData(TimeRole, now);
    it->setToolTip(timeText(now));
    // An index below the shown range is inserted at the top rather than at a negative row.
    insertItem(std::max(0, index - m_dropped), it);
    // Trimming runs after the insert and removes the oldest rows; each removed row adds one to
    // m_dropped.
    for (int surplus = QListWidget::count() - MaxLines; surplus > 0; --surplus) {
        delete takeItem(0);
        ++m_dropped;
    }
    if (isVisible())
        scrollToItem(it);
}

void LogListBox::setLine(int index, const QString &text)
{
    // A dropped or unknown index changes nothing.
    if (QListWidgetItem *it = item(index - m_dropped))
        it->setText(text);
}

int LogListBox::selectedIndex() const
{
    const int current = currentRow();
    // A current row that the user has deselected counts as no selection.
    if (current < 0 || !item(current)->isSelected())
        return -1;
    return current + m_dropped;
}

void LogListBox::select(int index)
{
    setCurrentRow(index - m_dropped, QItemSelectionModel::ClearAndSelect);
    if (const QListWidgetItem *it = item(index - m_dropped))
        scrollToItem(it);
}

void LogListBox::beginChange()
{
    setUpdatesEnabled(false);
}

void LogListBox::endChange()
{
    setUpdatesEnabled(true);
}

QString LogListBox::lineToolTipAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return QString();
    const QString text = index.data().toString();
    // The text starts after the item's margin; it is whole when both ends are in the viewport.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // A negative left means the start of the line is scrolled out of view; a right edge beyond the
    // viewport width means its end is cut off. Example: with a margin of 2, a 500-pixel text and a
    // 400-pixel viewport, right is 502, so the whole text is returned.
    const int left = visualRect(index).left() + margin;
    const int right = left + fontMetrics().horizontalAdvance(text);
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
            // Passing the item's rect hides the tip as soon as the pointer leaves that line.
            QToolTip::showText(help->globalPos(), line, viewport(), rect);
            return true;
        }
    }
    // Other events, and lines shown whole, go to the list, which shows the item's own tool-tip,
    // its time.
    return QListWidget::viewportEvent(event);
}

QStringList LogListBox::lines() const
{
    QStringList result;
    for (int i = 0; i < QListWidget::count(); ++i)
        result.append(item(i)->text());
    return result;
}

QDateTime LogListBox::lineTime(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? it->data(TimeRole).toDateTime() : QDateTime();
}

QString LogListBox::selectedText() const
{
    QStringList result;
    for (int i = 0; i < QListWidget::count(); ++i)
        if (item(i)->isSelected())
            result.append(item(i)->text());
    // Each selected line ends with a newline. With no selection the result is an empty string, not
    // a lone newline.
    return result.isEmpty() ? QString() : result.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString LogListBox::allText() const
{
    const QStringList all = lines();
    return all.isEmpty() ? QString() : all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString LogListBox::textWithTimes() const
{
    QString result;
    // Only rows still shown are written; dropped lines are gone.
    for (int i = 0; i < QListWidget::count(); ++i)
        result +=
            timeText(lineTime(i)) + QStringLiteral("  ") + item(i)->text() + QLatin1Char('\n');
    return result;
}

bool LogListBox::saveTo(const QString &fileName, QString *error) const
{
    FileWriteError failure;
    const bool ok = writeFileWhole(fileName, textWithTimes().toUtf8(), &failure);
    if (!ok && error)
        *error = failure.text;
    return ok;
}

void LogListBox::clearLines()
{
    // Counting the cleared rows as dropped keeps count() unchanged, so indices held by running
    // commands now name no line.
    m_dropped += QListWidget::count();
    clear();
}

QMenu *LogListBox::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QAction *copy = menu->addAction(QStringLiteral("Kopírovat"), this,
                                    [this] { QApplication::clipboard()->setText(selectedText()); });
    // Kopírovat is disabled when no line is selected.
    copy->setEnabled(!selectedItems().isEmpty());
    menu->addAction(QStringLiteral("Kopírovat vše"), this,
                    [this] { QApplication::clipboard()->setText(allText()); });
    menu->addAction(QStringLiteral("Uložit do souboru…"), this, [this] { saveWithDialog(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Vymazat"), this, [this] { clearLines(); });
    return menu;
}

void LogListBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu(this);
    // The menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LogListBox::saveWithDialog()
{
    // The dialog starts in the folder that dialogStartFolder picks from the last saved file, with
    // vorlix-log.txt proposed as the name.
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Uložit do souboru"),
        QDir(dialogStartFolder(QString(), m_lastSavedFile ? m_lastSavedFile() : QString()))
            .filePath(QStringLiteral("vorlix-log.txt")),
        QStringLiteral("Text (*.txt);;Všechny soubory (*)"));
    // Cancelling the dialog gives an empty name, and nothing is saved.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!saveTo(fileName, &error))
        QMessageBox::warning(this, QStringLiteral("Vorlix"),
                             QStringLiteral("Soubor %1 nelze uložit: %2").arg(fileName, error));
}

} // namespace Vorlix
