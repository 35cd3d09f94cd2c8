#pragma once

// The rows of the series window, one per port: its state ("čeká na modul", "zápis 45 %",
// "ověřování", "zapsáno a ověřeno" or the failure and its reason), its counters and the last
// module's identity. A row follows its station's signals only, so it shows what the station
// says, whoever drives it. Texts stay on one line: the window widens (on its screen) to show them
// whole.

#include "device/series/seriesstation.h"

#include <QObject>
#include <QString>

#include <optional>

class QTableWidget;

namespace Vorlix {

// What a row says in its state column.
struct SeriesRowState
{
    SeriesStation::State state = SeriesStation::State::Idle;
    int percent = 0;
    bool portUnavailable = false;
    std::optional<SeriesEntry> last;
};
QString seriesStateText(const SeriesRowState &row);

// "fw 1.62  PX-26C  0 - 10 V  6 výstupů"; "-" before the first module.
QString seriesIdentityText(const std::optional<SeriesEntry> &last);

class SeriesRows final : public QObject
{
    Q_OBJECT

public:
    enum Column { PortColumn, StateColumn, VerifiedColumn, FailedColumn, ModuleColumn };

    // Sets up the table's columns; the rows come with add().
    explicit SeriesRows(QTableWidget *table);

    // Empties the table.
    void clear();
    // A row for the station, following its signals from now on.
    void add(SeriesStation *station);

    // The table's width that shows every column whole.
    int wantedWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        SeriesRowState state;
        int verified = 0;
        int failed = 0;
    };
    void show(int row);
    // Widens the window when the columns have come to need more room than it had.
    void fitWidth();

    QTableWidget *m_table;
    QList<Row> m_rows;
    int m_fittedWidth = 0;
};

} // namespace Vorlix
