/*
 * Encodes the report text as UTF-8 or through toCodePage, then hands the bytes to writeFileWhole,
 * which reports any failure through `failure`.
 */
#include "device/flows/reportfile.h"

#include "model/codepage.h"

namespace Vorlix {

QByteArray reportFileBytes(const QString &text, ReportEncoding encoding)
{
    return encoding == ReportEncoding::Utf8 ? text.toUtf8() : toCodePage(text);
}

bool saveReportFile(const QString &fileName, const QString &text, ReportEncoding encoding,
                    FileWriteError *failure)
{
    return writeFileWhole(fileName, reportFileBytes(text, encoding), failure);
}

} // namespace Vorlix
