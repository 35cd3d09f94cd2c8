#pragma once

// The comparison report as a file: the text with its CR LF line ends, in Windows-1250 as the
// clipboard copy reads on the Czech systems the program is built for, or in UTF-8 when asked.

#include "model/safesave.h"

#include <QByteArray>
#include <QString>

namespace Vorlix {

enum class ReportEncoding { CodePage1250, Utf8 };

// The bytes of the report text; characters Windows-1250 cannot hold become "?".
QByteArray reportFileBytes(const QString &text, ReportEncoding encoding);

// Replaces `fileName` by the report (the old file stays when the write fails).
bool saveReportFile(const QString &fileName, const QString &text, ReportEncoding encoding,
                    FileWriteError *failure = nullptr);

} // namespace Vorlix
