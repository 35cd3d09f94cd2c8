/*
 * Turns report text into bytes, either UTF-8 or the code page, and writes them to the file whole,
 * with any failure given back through failure.
 */
#include "device/reportfile.h"

#include "model/codepage.h"

namespace Vorlix {

QByteArray ReportFileBytes(const QString &text, ReportEncoding encoding)
{
    return encoding == ReportEncoding::Utf8 ? text.toUtf8() : ToCodePage(text);
}

bool SaveReportFile(const QString &fileName, const QString &text, ReportEncoding encoding,
                    FileWriteError *failure)
{
    return WriteFileWhole(fileName, ReportFileBytes(text, encoding), failure);
}

} // namespace Vorlix
