/*
 * Turns series results into the texts a series prints and the keys a record stores, and back
 * again. seriesResultText and seriesResultKey map each result through a switch. The ForKey and
 * ForText lookups walk a fixed list of results and compare against those texts. SeriesSummary
 * tallies the results that seriesSummaryLines prints.
 */
#include "device/record/seriesrecord.h"

namespace Vorlix {

QString seriesOutputsText(const QString &outputs)
{
    // Czech plural rule: 1 takes "výstup", 2 to 4 take "výstupy", everything else takes "výstupů",
    // so 6 gives "6 výstupů". A text that is no number converts to 0 and so gets the last form,
    // with the original text kept in front.
    const int count = outputs.toInt();
    if (count == 1)
        return outputs + QStringLiteral(" výstup");
    if (count >= 2 && count <= 4)
        return outputs + QStringLiteral(" výstupy");
    return outputs + QStringLiteral(" výstupů");
}

QString seriesResultText(SeriesResult result, bool limitsSnapped)
{
    switch (result) {
    case SeriesResult::Verified:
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
    case SeriesResult::NoBackup:
        return QStringLiteral("zálohu modulu nelze uložit, nezapsáno");
    case SeriesResult::Failed:
        return QStringLiteral("neočekávaná chyba");
    }
    // Reached only for a value outside the enum, which gives an empty text.
    return {};
}

QString seriesResultKey(SeriesResult result)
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
    case SeriesResult::NoBackup:
        return QStringLiteral("noBackup");
    case SeriesResult::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString seriesLine(const SeriesEntry &entry)
{
    // Fields are joined by two blanks, so an empty field still leaves its gap.
    const QString gap = QStringLiteral("  ");
    return QString::number(entry.number) + gap + QStringLiteral("fw ") + entry.identity.version +
           gap + entry.identity.hwType + gap + entry.identity.range + gap +
           seriesOutputsText(entry.identity.outputs) + gap +
           seriesResultText(entry.result, entry.limitsSnapped) + gap +
           entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString seriesTimeText(const QDateTime &time)
{
    // Converting to its own offset fixes the offset as a number, so the ISO text carries it, for
    // example ending in "+01:00".
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

namespace {

const QList<SeriesResult> AllResults{
    SeriesResult::Verified,       SeriesResult::NotRead,         SeriesResult::Incompatible,
    SeriesResult::Inconsistent,   SeriesResult::NotAcknowledged, SeriesResult::LineFailed,
    SeriesResult::ReadBackFailed, SeriesResult::Differs,         SeriesResult::NoBackup};

} // namespace

// Compares the key against each result in AllResults in turn; a key not in that list gives
// nothing.
std::optional<SeriesResult> seriesResultForKey(const QString &key)
{
    for (const SeriesResult result : AllResults) {
        if (seriesResultKey(result) == key)
            return result;
    }
    return std::nullopt;
}

std::optional<SeriesResult> seriesResultForText(const QString &text)
{
    for (const SeriesResult result : AllResults) {
        // A verified line may carry the snapped-limits wording, so both texts of each result are
        // compared.
        if (seriesResultText(result) == text || seriesResultText(result, true) == text)
            return result;
    }
    return std::nullopt;
}

void SeriesSummary::add(SeriesResult result)
{
    // Verified modules never enter byReason, so it holds failures only.
    if (result == SeriesResult::Verified) {
        ++verified;
        return;
    }
    ++failed;
    ++byReason[result];
}

QStringList seriesSummaryLines(const SeriesSummary &summary)
{
    QStringList lines{QStringLiteral("Modulů celkem: %1").arg(summary.total()),
                      QStringLiteral("Zapsáno a ověřeno: %1").arg(summary.verified),
                      QStringLiteral("Chyba: %1").arg(summary.failed)};
    // QMap iterates by key, so the reasons come in the enum's order, not by count.
    for (auto reason = summary.byReason.cbegin(); reason != summary.byReason.cend(); ++reason)
        lines.append(QString(5, QLatin1Char(' ')) + seriesResultText(reason.key()) +
                     QStringLiteral(": ") + QString::number(reason.value()));
    return lines;
}

} // namespace Vorlix
