/*
 * Turns each series station's signals into one row of a five-column table. The lambdas connected
 * in add() update a Row kept in m_rows at the same index as its table row, and show() rewrites
 * that row's texts from it. seriesStateText and seriesIdentityText build the state and module
 * texts from a SeriesRowState alone. After each update, and when the table is first shown,
 * fitWidth() compares the width the columns want with the table's width and widens the window by
 * the shortfall only. Rows keep their indexes until clear() empties the list and the table
 * together.
 */
#include "app/series/seriesrows.h"

#include "app/common/screenplace.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace Vorlix {

QString seriesStateText(const SeriesRowState &row)
{
    using State = SeriesStation::State;
    // Active states say what the station is doing now. WaitingForRemoval and Stopped fall through
    // to the last module's result, so both show how that module ended.
    switch (row.state) {
    case State::Idle:
        return QStringLiteral("připraveno");
    case State::WaitingForModule:
        return row.portUnavailable ? QStringLiteral("port nelze otevřít, zkouším dál")
                                   : QStringLiteral("čeká na modul");
    case State::Writing:
        return QStringLiteral("zápis %1 %").arg(row.percent);
    case State::Verifying:
        return QStringLiteral("ověřování");
    case State::WaitingForRemoval:
    case State::Stopped:
        break;
    }
    // If no module has finished yet, those two states read as ended.
    if (row.last)
        return seriesResultText(row.last->result, row.last->limitsSnapped);
    return QStringLiteral("ukončeno");
}

QString seriesIdentityText(const std::optional<SeriesEntry> &last)
{
    if (!last)
        return QStringLiteral("-");
    const DeviceInfoTexts &identity = last->identity;
    return QStringLiteral("fw %1  %2  %3  %4")
        .arg(identity.version, identity.hwType, identity.range,
             seriesOutputsText(identity.outputs));
}

SeriesRows::SeriesRows(QTableWidget *table)
    : QObject(table)
    , m_table(table)
{
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Stav"),
                                        QStringLiteral("Ověřeno"), QStringLiteral("Chyba"),
                                        QStringLiteral("Poslední modul")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    m_table->installEventFilter(this);
}

int SeriesRows::wantedWidth() const
{
    const QHeaderView *header = m_table->horizontalHeader();
    // Starts from the frame on both sides plus the width of a vertical scroll bar, so the columns
    // still fit when enough rows bring the scroll bar in.
    int width = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    // The view's contents hint is public where the view is seen as an item view.
    const QAbstractItemView *view = m_table;
    for (int column = 0; column < m_table->columnCount(); ++column)
        width += std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
    return width;
}

bool SeriesRows::eventFilter(QObject *watched, QEvent *event)
{
    // The Show event is the first moment the table is visible, so texts set before the window
    // opened are fitted here.
    if (watched == m_table && event->type() == QEvent::Show)
        fitWidth();
    return QObject::eventFilter(watched, event);
}

void SeriesRows::fitWidth()
{
    // Only once the window is laid out, and only for more than was fitted before: a window the
    // user made narrower stays so until a text needs more again.
    if (!m_table->isVisible())
        return;
    const int wanted = wantedWidth();
    // Example: the columns want 700 and the table is 640 wide, so the window grows by 60. A later
    // call that again wants 700 does nothing, even if the user has narrowed the window to 600,
    // because 700 does not exceed m_fittedWidth.
    const int shortBy = wanted - m_table->width();
    if (wanted <= m_fittedWidth || shortBy <= 0)
        return;
    m_fittedWidth = wanted;
    QWidget *window = m_table->window();
    window->resize(window->width() + shortBy, window->height());
    keepOnScreen(window);
}

void SeriesRows::clear()
{
    m_rows.clear();
    m_table->setRowCount(0);
}

void SeriesRows::add(SeriesStation *station)
{
    // The lambdas below capture this index. It stays valid because rows are only appended and
    // clear() removes them all at once.
    const int row = int(m_rows.size());
    m_rows.append(Row());
    m_table->setRowCount(row + 1);
    for (int column = PortColumn; column <= ModuleColumn; ++column)
        m_table->setItem(row, column, new QTableWidgetItem);
    m_table->item(row, PortColumn)->setText(station->portName());
    for (const int column : {VerifiedColumn, FailedColumn})
        m_table->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Leaving WaitingForModule drops the port flag. On a later wait the row says it is waiting
    // until portUnavailable fires again.
    connect(station, &SeriesStation::stateChanged, this, [this, row](SeriesStation::State state) {
        SeriesRowState &now = m_rows[row].state;
        if (state != SeriesStation::State::WaitingForModule)
            now.portUnavailable = false;
        now.state = state;
        show(row);
    });
    connect(station, &SeriesStation::progressChanged, this, [this, row](int percent) {
        m_rows[row].state.percent = percent;
        show(row);
    });
    connect(station, &SeriesStation::portUnavailable, this, [this, row] {
        m_rows[row].state.portUnavailable = true;
        show(row);
    });
    connect(station, &SeriesStation::moduleFinished, this, [this, row](const SeriesEntry &entry) {
        Row &now = m_rows[row];
        now.state.last = entry;
        // The module counts into exactly one of the two counters, chosen by passed().
        ++(entry.passed() ? now.verified : now.failed);
        show(row);
    });
    show(row);
}

void SeriesRows::show(int row)
{
    const Row &now = m_rows.at(row);
    m_table->item(row, StateColumn)->setText(seriesStateText(now.state));
    // Red marks a failed result only while the state column shows that result, that is, in the two
    // states that fall through to it. While the next module is being written, the previous failure
    // does not colour the row.
    const bool failed = now.state.last && !now.state.last->passed() &&
                        (now.state.state == SeriesStation::State::WaitingForRemoval ||
                         now.state.state == SeriesStation::State::Stopped);
    m_table->item(row, StateColumn)
        ->setData(Qt::ForegroundRole, failed ? QVariant(QBrush(Qt::red)) : QVariant());
    m_table->item(row, VerifiedColumn)->setText(QString::number(now.verified));
    m_table->item(row, FailedColumn)->setText(QString::number(now.failed));
    m_table->item(row, ModuleColumn)->setText(seriesIdentityText(now.state.last));
    // Any change can lengthen a text, so the width is checked after every update.
    fitWidth();
}

} // namespace Vorlix
