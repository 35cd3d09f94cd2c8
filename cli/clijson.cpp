/*
 * Turns command results into the JSON objects vorlix-cli prints, one per line. Each starts as a
 * base object of command, status and codes. Identity, project, difference and report fields are
 * added to it, and last come messages built from the codes already in the object. Message codes
 * are found in output text by a pattern of E or W, three digits and a colon, and the first text
 * seen for each code becomes its message. Outcome enums map to fixed words, with some outcomes
 * sharing one word.
 */
#include "cli/clijson.h"

#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/project.h"
#include "model/projectfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace Vorlix {

void collectMessageCodes(const QString &text, QStringList &codes, QMap<QString, QString> *texts)
{
    // The leading \b makes the letter start a word, so "XE013:" does not match; the three digits
    // must be followed directly by a colon.
    static const QRegularExpression code(QStringLiteral("\\b([EW][0-9]{3}):"));
    // All matches are gathered first because each message runs up to where the next code starts.
    QList<QRegularExpressionMatch> matches;
    for (const QRegularExpressionMatch &match : code.globalMatch(text))
        matches.append(match);
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const QString found = matches.at(i).captured(1);
        if (!codes.contains(found))
            codes.append(found);
        if (texts && !texts->contains(found)) {
            const qsizetype start = matches.at(i).capturedStart(1);
            // Example: "E037: Port x\nW015: busy" gives E037 the text "E037: Port x" and W015
            // "W015: busy"; the code stays at the start of its own text, and the trailing line end
            // is trimmed.
            const qsizetype end =
                i + 1 < matches.size() ? matches.at(i + 1).capturedStart(1) : text.size();
            QString message = text.mid(start, end - start).trimmed();
            // CR LF becomes LF, so texts taken from CR LF reports read like terminal lines.
            message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            texts->insert(found, message);
        }
    }
}

void addJsonMessages(QJsonObject &object, const QMap<QString, QString> &texts,
                     const QStringList &uncoded)
{
    QJsonArray messages;
    // The codes are read back from the object itself, so it must already hold "codes"; a code with
    // no kept text gets an empty string.
    for (const QJsonValue &code : object.value(QStringLiteral("codes")).toArray())
        messages.append(QJsonObject{{QStringLiteral("code"), code.toString()},
                                    {QStringLiteral("text"), texts.value(code.toString())}});
    // Texts without a code come after all coded ones, trimmed.
    for (const QString &text : uncoded)
        messages.append(QJsonObject{{QStringLiteral("code"), QString()},
                                    {QStringLiteral("text"), text.trimmed()}});
    if (!messages.isEmpty())
        object.insert(QStringLiteral("messages"), messages);
}

QJsonObject jsonResultObject(const QString &command, int status, const QStringList &codes)
{
    return QJsonObject{{QStringLiteral("command"), command},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("codes"), QJsonArray::fromStringList(codes)}};
}

QJsonObject jsonFailure(const QString &command, int status, const QString &text)
{
    QJsonObject object = jsonResultObject(command, status, {});
    addJsonMessages(object, {}, {text});
    return object;
}

void addJsonIdentity(QJsonObject &object, const DeviceInfoTexts &texts)
{
    object.insert(QStringLiteral("firmware"), texts.version);
    object.insert(QStringLiteral("type"), texts.hwType);
    object.insert(QStringLiteral("range"), texts.range);
    // An outputs text that is not a number gives 0.
    object.insert(QStringLiteral("outputs"), texts.outputs.toInt());
    // "8 bitů": the number in front.
    object.insert(QStringLiteral("adcBits"), texts.adcBits.section(QLatin1Char(' '), 0, 0).toInt());
}

QJsonArray jsonDifferences(const QList<ComparisonDifference> &differences,
                           const QString &projectKey, const QString &moduleKey)
{
    QJsonArray list;
    for (const ComparisonDifference &difference : differences) {
        QJsonObject entry{{QStringLiteral("what"), difference.what},
                          {projectKey, difference.project},
                          {moduleKey, difference.module}};
        // A column of 0 or below means the difference belongs to no column, and the key is left
        // out.
        if (difference.column > 0)
            entry.insert(QStringLiteral("column"), difference.column);
        list.append(entry);
    }
    return list;
}

QJsonArray jsonReportLines(const QString &reportText)
{
    QStringList lines = reportText.split(QStringLiteral("\r\n"));
    // Example: "a\r\nb\r\n" splits into a, b and an empty last item, which is dropped; an empty
    // text gives an empty array.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return QJsonArray::fromStringList(lines);
}

void addJsonProject(QJsonObject &object, LoadResult load, const Project &project)
{
    object.insert(QStringLiteral("loadResult"), static_cast<int>(load));
    // A file that is not a project gets only its load result.
    if (load == LoadResult::NotAProject)
        return;
    const DeviceInfoTexts texts = deviceInfoFrameTexts(project);
    object.insert(QStringLiteral("type"), texts.hwType);
    object.insert(QStringLiteral("outputs"), project.outputs());
    object.insert(QStringLiteral("range"), texts.range);
    object.insert(QStringLiteral("unit"), hwList()(project.hwType()).Unit);
    object.insert(QStringLiteral("adcBits"), project.adConvBits());
    // Limits to the thousandth, as show prints them (the grid makes 5.02 into 5.0196...).
    const auto limit = [](double value) { return std::round(value * 1000.0) / 1000.0; };
    QJsonArray columns;
    if (const SwitchingTable *table = project.table()) {
        // Each column runs from the previous column's upper limit, the first from the range's
        // minimum. Example: minimum 0 and limits 5.0196 and 10 give 0 to 5.02 and 5.02 to 10; only
        // the emitted values are rounded, lower carries the exact limit on.
        double lower = project.rangeMin();
        for (int i = 1; i <= table->count(); ++i) {
            // Columns are numbered from 1 to count.
            const TableColumn &column = table->item(i);
            columns.append(
                QJsonObject{{QStringLiteral("from"), limit(lower)},
                            {QStringLiteral("to"), limit(column.rangeMaxTech())},
                            {QStringLiteral("outputs"),
                             decToBin(column.bits(), static_cast<quint8>(project.outputs()))}});
            lower = column.rangeMaxTech();
        }
    }
    object.insert(QStringLiteral("columns"), columns);
    QString comment = project.description();
    // The comment's CR LF line ends become LF, as in the messages.
    comment.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    object.insert(QStringLiteral("comment"), comment);
    object.insert(QStringLiteral("calibration"),
                  QJsonObject{{QStringLiteral("period"), project.period()},
                              {QStringLiteral("zero"), project.zero()},
                              {QStringLiteral("gain"), project.gain()},
                              {QStringLiteral("hyst"), project.hyst()}});
}

QString writeOutcomeName(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Ignored:
        return QStringLiteral("ignored");
    case WriteOutcome::NoProject:
        return QStringLiteral("noProject");
    case WriteOutcome::Declined:
    // Declined and Cancelled both read "cancelled", and NotVerified reads "notRead", so a word
    // does not name one outcome.
    case WriteOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case WriteOutcome::Failed:
        return QStringLiteral("failed");
    case WriteOutcome::NoBackup:
        return QStringLiteral("noBackup");
    case WriteOutcome::NotVerified:
        return QStringLiteral("notRead");
    case WriteOutcome::Incompatible:
        return QStringLiteral("incompatible");
    case WriteOutcome::Inconsistent:
        return QStringLiteral("inconsistent");
    case WriteOutcome::NotAcknowledged:
        return QStringLiteral("notAcknowledged");
    case WriteOutcome::LineFailed:
        return QStringLiteral("lineFailed");
    case WriteOutcome::Written:
        return QStringLiteral("written");
    case WriteOutcome::Verified:
        return QStringLiteral("verified");
    case WriteOutcome::VerifyFailed:
        return QStringLiteral("verifyFailed");
    case WriteOutcome::Differs:
        return QStringLiteral("differs");
    }
    // Reached only for a value outside the enumerators; the word is then empty.
    return QString();
}

QString calibrationOutcomeName(CalibrationWriteOutcome outcome)
{
    switch (outcome) {
    case CalibrationWriteOutcome::Ignored:
        return QStringLiteral("ignored");
    case CalibrationWriteOutcome::Declined:
    case CalibrationWriteOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case CalibrationWriteOutcome::Failed:
        return QStringLiteral("failed");
    case CalibrationWriteOutcome::NotVerified:
        // Mapped to "notRead", the same word writeOutcomeName uses for its NotVerified.
        return QStringLiteral("notRead");
    case CalibrationWriteOutcome::NotWritten:
        return QStringLiteral("notWritten");
    case CalibrationWriteOutcome::LineFailed:
        return QStringLiteral("lineFailed");
    case CalibrationWriteOutcome::Written:
        return QStringLiteral("written");
    }
    return QString();
}

QString jsonLine(const QJsonObject &object)
{
    // The compact form puts the whole object on one line, with no line end.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace Vorlix
