#pragma once

// The program's pictures: SVG drawings in the resource ":/vorlix/", rendered to icons and
// pixmaps at the sizes the controls need.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Vorlix {

// Makes the compiled-in resource available (it lives in a static library).
void InitAppResources();

// The drawing `resourcePath` rendered at `size` (device-independent pixels).
QPixmap RenderSvg(const QString &resourcePath, const QSize &size);

// An icon from ":/vorlix/<name>.svg", rendered for the usual small sizes.
QIcon AppIcon(const QString &name);

} // namespace Vorlix
