#pragma once

// vorlix-cli --json: one JSON object per result on standard output, one line each (UTF-8).

#include "device/comparisonreport.h"
#include "device/modulecommands.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace Vorlix {

// Adds the message codes in `text` ("E013", "W015") to `codes`, each once, in order of appearance.
void CollectMessageCodes(const QString &text, QStringList &codes);

// The object of a command: {"command": name, "status": exit status, "codes": [...]}.
QJsonObject JsonResult(const QString &command, int status, const QStringList &codes);
// The identity fields: firmware, type, range, outputs, adcBits.
void AddJsonIdentity(QJsonObject &object, const DeviceInfoTexts &texts);
// The differences of a comparison: [{"what", "column" (only for a column's limits or pattern),
// sideKeys.first: the project's value, sideKeys.second: the module's}].
QJsonArray JsonDifferences(const QList<ComparisonDifference> &differences,
                           const QString &projectKey, const QString &moduleKey);
// The comparison report's text as lines, without the empty one after its last line end.
QJsonArray JsonReportLines(const QString &reportText);
// One compact line, without its line end.
QString JsonLine(const QJsonObject &object);

} // namespace Vorlix
