/*
 * Draws a document into a PDF held in memory, then writes the whole buffer with writeFileWhole,
 * passing its failure text back to the caller.
 */
#include "report/pdffile.h"

#include "model/safesave.h"
#include "model/version.h"

#include <QBuffer>
#include <QPdfWriter>

namespace Vorlix {

QString documentProgramName()
{
    return QStringLiteral("Vorlix " VORLIX_VERSION);
}

bool writePdfFile(const QString &fileName, const QString &title,
                  const std::function<void(QPagedPaintDevice &)> &paint, QString *failure)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer finishes the PDF into the buffer when it is destroyed at the end of this
        // block, before the buffer's bytes are read.
        QPdfWriter writer(&buffer);
        // A4Painter takes its pixels per millimetre from this resolution.
        writer.setResolution(600);
        writer.setCreator(documentProgramName());
        writer.setTitle(title);
        paint(writer);
    }
    FileWriteError error;
    if (writeFileWhole(fileName, buffer.data(), &error))
        return true;
    if (failure)
        *failure = error.text;
    return false;
}

} // namespace Vorlix
