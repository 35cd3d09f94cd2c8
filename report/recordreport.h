#pragma once

// The production record's report for a quality manager, in Czech on A4: the yield per day, per
// bench and per port, the failures by reason and the firmware and module types seen, as bar
// charts after a short table of the totals.

#include "device/record/recordstatistics.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;

namespace Vorlix {

struct RecordReportContent
{
    QString record;     // the record as it was named
    QString filterText; // which of its modules (recordFilterText); empty: all
    QDateTime made;
    RecordStatistics statistics;
};

void PaintRecordReport(QPagedPaintDevice &device, const RecordReportContent &content);

// Writes the report as a PDF file; false (with the system's reason) when the file cannot be
// written.
bool writeRecordReportPdf(const QString &fileName, const RecordReportContent &content,
                          QString *failure = nullptr);

// "97,5 %"
QString yieldText(double yield);

} // namespace Vorlix
