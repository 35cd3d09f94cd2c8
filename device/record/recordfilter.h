#pragma once

// Which modules of a production record are wanted: a time span, a bench, a port, a result. A
// database answers it in SQL; a CSV file, or a table of the first layout, in the program.

#include "device/record/recordentry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Vorlix {

struct RecordFilter
{
    QDateTime since; // invalid: from the first module
    QDateTime until; // the last moment wanted (included); invalid: to the last module
    QString bench;   // empty: any
    QString port;    // empty: any
    // A result key ("verified", "differs", ...), failedResults() for every result but a
    // verified one; empty: any.
    QString result;

    bool matches(const RecordEntry &entry) const;
    bool isEmpty() const;
};

// The result filter for every module that was not written and verified: "notVerified".
QString failedResults();
// Whether a --result value is one the filter knows.
bool isRecordResultFilter(const QString &text);

// "od 13.12.2026 do 14.12.2026 10:15, pracoviště bench3, port COM1, výsledek chybné"; empty
// without a filter.
QString recordFilterText(const RecordFilter &filter);

} // namespace Vorlix
