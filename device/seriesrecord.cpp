/*
 * Turns series entries into text: the operator's line, the summary lines and the CSV rows of the
 * record file, which appendLine appends, putting the header in front when the file is empty.
 * SeriesResultText gives each result named in its switch the text shown to the operator, and
 * SeriesResultKey a key made of ASCII letters. SeriesSummary::add counts passed modules and, for
 * failed ones, each result apart, which SeriesSummaryLines then lists.
 */
#include "device/seriesrecord.h"

#include <QFile>
#include <QFileInfo>

namespace Vorlix {

namespace {

QString outputsText(const QString &outputs)
{
    // A text that is not a number gives 0 and falls to the last form; e.g. "1" gives "1 výstup",
    // "3" gives "3 výstupy", "5" or "0" gives "5 výstupů" or "0 výstupů".
    const int count = outputs.toInt();
    if (count == 1)
        return outputs + QStringLiteral(" výstup");
    if (count >= 2 && count <= 4)
        return outputs + QStringLiteral(" výstupy");
    return outputs + QStringLiteral(" výstupů");
}

QByteArray csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(CsvField(field));
    // Each row ends in CR LF and is written as UTF-8.
    return (quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}

// Opens the record for appending; writes the header first when the file is new or empty.
bool appendLine(const QString &file, const QByteArray &line, QString *error)
{
    if (QFileInfo(file).exists() && !QFileInfo(file).isFile()) {
        // A FIFO or a folder: opening it could wait for ever.
        *error = QStringLiteral("není obyčejný soubor");
        return false;
    }
    QFile record(file);
    // Append mode creates a missing file, so a new record needs no step of its own.
    if (!record.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = record.errorString();
        return false;
    }
    QByteArray bytes = line;
    // Looked at after opening, so a new or empty file gets the header first; with an empty line,
    // as PrepareSeriesRecord passes, only the header is written, and nothing to a record that
    // already has rows.
    if (record.size() == 0)
        bytes.prepend(SeriesCsvHeader().toUtf8());
    // A short write or a failed flush counts as a failure, so a row that did not fully reach the
    // file is reported.
    if (record.write(bytes) != bytes.size() || !record.flush()) {
        *error = record.errorString();
        return false;
    }
    record.close();
    // Errors that appear only on closing are reported too.
    if (record.error() != QFileDevice::NoError) {
        *error = record.errorString();
        return false;
    }
    return true;
}

} // namespace

QString SeriesResultText(SeriesResult result, bool limitsSnapped)
{
    switch (result) {
    case SeriesResult::Verified:
        // Only a verified module's text tells that limits were moved; the flag changes no other
        // result's text.
        return limitsSnapped ? QStringLiteral("zapsáno a ověřeno, meze posunuty na rastr modulu")
                             : QStringLiteral("zapsáno a ověřeno");
    case SeriesResult::NotRead:
        return QStringLiteral("modul nelze přečíst");
    case SeriesResult::Incompatible:
        return QStringLiteral("nekompatibilní modul");
    case SeriesResult::Inconsistent:
        return QStringLiteral("projekt nelze zapsat");
    case SeriesResult::NotAcknowledged:
        return QStringLiteral("modul nepotvrdil zápis");
    case SeriesResult::LineFailed:
        return QStringLiteral("chyba komunikace");
    case SeriesResult::ReadBackFailed:
        return QStringLiteral("zapsáno, ověření se nepodařilo");
    case SeriesResult::Differs:
        return QStringLiteral("zapsáno, ověření nesouhlasí");
    case SeriesResult::Cancelled:
        return QStringLiteral("přerušeno");
    case SeriesResult::Failed:
        return QStringLiteral("neočekávaná chyba");
    }
    // A value not named in the switch gives an empty text.
    return {};
}

QString SeriesResultKey(SeriesResult result)
{
    switch (result) {
    case SeriesResult::Verified:
        return QStringLiteral("verified");
    case SeriesResult::NotRead:
        return QStringLiteral("notRead");
    case SeriesResult::Incompatible:
        return QStringLiteral("incompatible");
    case SeriesResult::Inconsistent:
        return QStringLiteral("inconsistent");
    case SeriesResult::NotAcknowledged:
        return QStringLiteral("notAcknowledged");
    case SeriesResult::LineFailed:
        return QStringLiteral("lineFailed");
    case SeriesResult::ReadBackFailed:
        return QStringLiteral("readBackFailed");
    case SeriesResult::Differs:
        return QStringLiteral("differs");
    case SeriesResult::Cancelled:
        return QStringLiteral("cancelled");
    case SeriesResult::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString SeriesLine(const SeriesEntry &entry)
{
    const QString gap = QStringLiteral("  ");
    // Fields are separated by two spaces, e.g. "3  fw <version>  <type>  <range>  2 výstupy
    // <result>  <time>"; the time has no zone.
    return QString::number(entry.number) + gap + QStringLiteral("fw ") + entry.identity.version +
           gap + entry.identity.hwType + gap + entry.identity.range + gap +
           outputsText(entry.identity.outputs) + gap +
           SeriesResultText(entry.result, entry.limitsSnapped) + gap +
           entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString CsvField(const QString &text)
{
    // Quoted only when needed; e.g. a"b becomes "a""b", and a text without comma, quote or line
    // end is kept as it is.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString SeriesCsvHeader()
{
    return QStringLiteral("time,port,firmware,type,range,outputs,result,codes,backup\r\n");
}

QString SeriesTimeText(const QDateTime &time)
{
    // Turning the time into an explicit offset from UTC makes the ISO text carry that numeric
    // offset.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QString SeriesCsvLine(const SeriesEntry &entry)
{
    // The module number is not in the row; all codes share one field, separated by spaces.
    return QString::fromUtf8(
        csvLine({SeriesTimeText(entry.time), entry.port, entry.identity.version,
                 entry.identity.hwType, entry.identity.range, entry.identity.outputs,
                 SeriesResultText(entry.result, entry.limitsSnapped),
                 entry.codes.join(QLatin1Char(' ')), entry.backupFile}));
}

bool AppendSeriesRecord(const QString &file, const SeriesEntry &entry, QString *error)
{
    return appendLine(file, SeriesCsvLine(entry).toUtf8(), error);
}

bool PrepareSeriesRecord(const QString &file, QString *error)
{
    // An empty line only opens or creates the file and writes the header when it is empty, so a
    // record that cannot be written is found before any module.
    return appendLine(file, QByteArray(), error);
}

void SeriesSummary::add(const SeriesEntry &entry)
{
    if (entry.passed()) {
        ++verified;
        return;
    }
    ++failed;
    // byReason counts only failed results; passed modules appear in it under no result.
    ++byReason[entry.result];
}

QStringList SeriesSummaryLines(const SeriesSummary &summary)
{
    QStringList lines{QStringLiteral("Modulů celkem: %1").arg(summary.total()),
                      QStringLiteral("Zapsáno a ověřeno: %1").arg(summary.verified),
                      QStringLiteral("Chyba: %1").arg(summary.failed)};
    // Each reason is indented by five spaces beneath the "Chyba" line; with no failures only the
    // three totals remain.
    for (auto reason = summary.byReason.cbegin(); reason != summary.byReason.cend(); ++reason)
        lines.append(QString(5, QLatin1Char(' ')) + SeriesResultText(reason.key()) +
                     QStringLiteral(": ") + QString::number(reason.value()));
    return lines;
}

} // namespace Vorlix
