#pragma once

// The program's pictures: SVG drawings in the resource ":/vorlix/", rendered to icons and
// pixmaps at the sizes the controls need.

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <initializer_list>

namespace Vorlix {

// Makes the compiled-in resource available (it lives in a static library).
void initAppResources();

// The drawing `resourcePath` rendered at `size` (device-independent pixels).
QPixmap renderSvg(const QString &resourcePath, const QSize &size);

// An icon from ":/vorlix/<name>.svg", rendered at the given sizes (square, pixels).
QIcon appIcon(const QString &name, std::initializer_list<int> sizes = {16, 32});

} // namespace Vorlix
