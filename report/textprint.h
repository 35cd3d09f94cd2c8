#pragma once

// Plain text on paper in a fixed-pitch font (the comparison report's columns line up only in one).

#include <QString>

class QPagedPaintDevice;

namespace Vorlix {

// Prints `text` (lines ending in CR LF or LF) page by page; `title` heads every page.
void printFixedPitchText(QPagedPaintDevice &device, const QString &text, const QString &title);

} // namespace Vorlix
