#pragma once

// What a series keeps of each module: the line printed for it and the summary at the end. Pure
// texts; the record itself is device/productionrecord.h.

#include "device/flows/modulecommands.h"
#include "device/flows/seriesprogramming.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace Vorlix {

struct SeriesEntry
{
    int number = 0; // 1 for the first module of the series
    QDateTime time; // when its result was known
    QString port;   // the port name as the series used it ("COM1" or a device path)
    DeviceInfoTexts identity;
    SeriesResult result = SeriesResult::NotRead;
    bool limitsSnapped = false;
    QStringList codes; // message codes shown while the module was written
    QString backupFile;

    bool passed() const { return result == SeriesResult::Verified; }
};

// "zapsáno a ověřeno", "zapsáno, ověření nesouhlasí", ...; with snapped limits the verified text
// says so.
QString seriesResultText(SeriesResult result, bool limitsSnapped = false);
// "verified", "differs", ...: the result for scripts.
QString seriesResultKey(SeriesResult result);

// "6 výstupů", "4 výstupy".
QString seriesOutputsText(const QString &outputs);

// "3  fw 1.62  PX-26C  0 - 10 V  6 výstupů  zapsáno a ověřeno  2026-12-13 10:15:02"
QString seriesLine(const SeriesEntry &entry);

// The time as the record and the JSON give it: ISO 8601, local time with its offset.
QString seriesTimeText(const QDateTime &time);

// The result of a key ("verified") or of a line's text, as a record read back gives them.
std::optional<SeriesResult> seriesResultForKey(const QString &key);
std::optional<SeriesResult> seriesResultForText(const QString &text);

struct SeriesSummary
{
    int verified = 0;
    int failed = 0;
    QMap<SeriesResult, int> byReason; // the failed modules by their result

    void add(const SeriesEntry &entry) { add(entry.result); }
    void add(SeriesResult result);
    int total() const { return verified + failed; }
    bool allPassed() const { return failed == 0; }
};

// "Modulů celkem: 3", "Zapsáno a ověřeno: 2", "Chyba: 1", then each reason 5 blanks in.
QStringList seriesSummaryLines(const SeriesSummary &summary);

} // namespace Vorlix
