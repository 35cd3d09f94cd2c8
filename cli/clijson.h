#pragma once

// vorlix-cli --json: one JSON object per result on standard output, one line each (UTF-8).

#include "device/flows/calibrationcommand.h"
#include "device/flows/comparisonreport.h"
#include "device/flows/modulecommands.h"
#include "model/projectfile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Vorlix {

// Adds the message codes in `text` ("E013", "W015") to `codes`, each once, in order of appearance.
// With `texts`, also keeps each code's message: the text from the code to the next code or the
// end ("E037: ..." with the paragraph that says why), the first one seen for that code.
void collectMessageCodes(const QString &text, QStringList &codes,
                         QMap<QString, QString> *texts = nullptr);
// Adds "messages" to a result object: for each of its "codes", {"code", "text"}, then
// {"code": "", "text"} for each of `uncoded` (failures that have no code, such as a file that
// cannot be saved). Nothing when there are none.
void addJsonMessages(QJsonObject &object, const QMap<QString, QString> &texts,
                     const QStringList &uncoded);

// The object of a command: {"command": name, "status": exit status, "codes": [...]}.
QJsonObject jsonResultObject(const QString &command, int status, const QStringList &codes);
// The object of a command that ended before anything else could be said (a wrong command line, a
// record that cannot be read): jsonResultObject with the reason as a message without a code.
QJsonObject jsonFailure(const QString &command, int status, const QString &text);
// The identity fields: firmware, type, range, outputs, adcBits.
void addJsonIdentity(QJsonObject &object, const DeviceInfoTexts &texts);
// The differences of a comparison: [{"what", "column" (only for a column's limits or pattern),
// sideKeys.first: the project's value, sideKeys.second: the module's}].
QJsonArray jsonDifferences(const QList<ComparisonDifference> &differences,
                           const QString &projectKey, const QString &moduleKey);
// The comparison report's text as lines, without the empty one after its last line end.
QJsonArray jsonReportLines(const QString &reportText);
// The project as `show` prints it: loadResult, type, outputs, range, adcBits, columns
// [{"from", "to", "outputs"}], comment and calibration {period, zero, gain, hyst}.
void addJsonProject(QJsonObject &object, LoadResult load, const Project &project);
// The outcome of a write or a calibration as a word: "written", "verified", "cancelled", ...
QString writeOutcomeName(WriteOutcome outcome);
QString calibrationOutcomeName(CalibrationWriteOutcome outcome);

// One compact line, without its line end.
QString jsonLine(const QJsonObject &object);

} // namespace Vorlix
