#pragma once

// The project sheet: one A4 document per project for the switchboard's records. Title, module
// parameters, description, the switching table as a picture and as a table, the calibration
// values, the module's identity when one is known, and a footer with the program and print date.

#include "device/flows/modulecommands.h"
#include "model/project.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace Vorlix {

struct SheetContent
{
    Project project;
    QString fileName; // empty for a project never saved
    std::optional<DeviceInfoTexts> identity;
    QDateTime printed;
    // The editor's colours of outputs switched on and off.
    QColor onBack{0, 192, 0};
    QColor offBack{192, 0, 0};
    QColor pictureBack{255, 224, 192};
    // The editor's marks besides the colour (a dot for on, a ring for off), in these colours.
    bool marks = true;
    QColor onFore{Qt::black};
    QColor offFore{Qt::white};
};

// Paints the sheet on `device` (a printer or a PDF writer), A4, page after page.
void paintProjectSheet(QPagedPaintDevice &device, const SheetContent &content);

// Writes the sheet as a PDF file; false (with the system's reason) when the file cannot be written.
bool WriteProjectSheetPdf(const QString &fileName, const SheetContent &content,
                          QString *failure = nullptr);

} // namespace Vorlix
