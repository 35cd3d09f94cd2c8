/*
 * Registers the compiled-in resource once and draws its SVG pictures into transparent pixmaps
 * sized for the screen's pixel ratio; AppIcon puts four square renderings of one drawing into a
 * single icon.
 */
#include "app/appicons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initVorlixResource()
{
    Q_INIT_RESOURCE(vorlix);
}

namespace Vorlix {

void InitAppResources()
{
    // A function-local static runs its initialiser only once, even when several threads make the
    // first call together.
    static const bool done = [] {
        initVorlixResource();
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap RenderSvg(const QString &resourcePath, const QSize &size)
{
    InitAppResources();
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap has physical pixels: 16×16 at ratio 1.5 gives a 24×24 pixmap, which the ratio set
    // next draws back at 16×16.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon AppIcon(const QString &name)
{
    const QString path = QStringLiteral(":/vorlix/%1.svg").arg(name);
    QIcon icon;
    for (int side : {16, 24, 32, 48})
        icon.addPixmap(RenderSvg(path, QSize(side, side)));
    return icon;
}

} // namespace Vorlix
