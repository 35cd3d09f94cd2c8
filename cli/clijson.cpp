#include "cli/clijson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace Vorlix {

void CollectMessageCodes(const QString &text, QStringList &codes)
{
    static const QRegularExpression code(QStringLiteral("\\b([EW][0-9]{3}):"));
    for (const QRegularExpressionMatch &match : code.globalMatch(text)) {
        if (!codes.contains(match.captured(1)))
            codes.append(match.captured(1));
    }
}

QJsonObject JsonResult(const QString &command, int status, const QStringList &codes)
{
    return QJsonObject{{QStringLiteral("command"), command},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("codes"), QJsonArray::fromStringList(codes)}};
}

void AddJsonIdentity(QJsonObject &object, const DeviceInfoTexts &texts)
{
    object.insert(QStringLiteral("firmware"), texts.version);
    object.insert(QStringLiteral("type"), texts.hwType);
    object.insert(QStringLiteral("range"), texts.range);
    object.insert(QStringLiteral("outputs"), texts.outputs.toInt());
    // "8 bitů": the number in front.
    object.insert(QStringLiteral("adcBits"), texts.adcBits.section(QLatin1Char(' '), 0, 0).toInt());
}

QJsonArray JsonDifferences(const QList<ComparisonDifference> &differences,
                           const QString &projectKey, const QString &moduleKey)
{
    QJsonArray list;
    for (const ComparisonDifference &difference : differences) {
        QJsonObject entry{{QStringLiteral("what"), difference.what},
                          {projectKey, difference.project},
                          {moduleKey, difference.module}};
        if (difference.column > 0)
            entry.insert(QStringLiteral("column"), difference.column);
        list.append(entry);
    }
    return list;
}

QJsonArray JsonReportLines(const QString &reportText)
{
    QStringList lines = reportText.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return QJsonArray::fromStringList(lines);
}

QString JsonLine(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace Vorlix
