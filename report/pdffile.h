#pragma once

// A document of the program written as a PDF file: drawn in memory and written whole, so that a
// failed write leaves the old file as it was.

#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace Vorlix {

// "Vorlix 1.01": the documents' creator and the name in their footers.
QString documentProgramName();

// Draws the document with `paint` and writes it to `fileName` with `title`; false with the
// reason in `failure` when the file cannot be written.
bool writePdfFile(const QString &fileName, const QString &title,
                  const std::function<void(QPagedPaintDevice &)> &paint, QString *failure);

} // namespace Vorlix
