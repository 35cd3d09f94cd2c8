/*
 * Registers the compiled-in resource once and draws SVG drawings from it into transparent pixmaps
 * at the screen's pixel ratio. appIcon parses one drawing once and renders it at each requested
 * square size into one icon; by default those sizes are 16 and 32.
 */
#include "app/common/appicons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initVorlixResource()
{
    Q_INIT_RESOURCE(vorlix);
}

namespace Vorlix {

void initAppResources()
{
    // A function-local static runs its initialiser only once, even when several threads make the
    // first call together.
    static const bool done = [] {
        initVorlixResource();
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QPixmap render(QSvgRenderer &renderer, const QSize &size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap has physical pixels: 32×32 at ratio 2 gives 64×64, drawn back at 32×32 because of
    // the ratio set next.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

QPixmap renderSvg(const QString &resourcePath, const QSize &size)
{
    initAppResources();
    QSvgRenderer renderer(resourcePath);
    return render(renderer, size);
}

QIcon appIcon(const QString &name, std::initializer_list<int> sizes)
{
    // The resource must be registered before the renderer reads its path, so this call comes
    // first.
    initAppResources();
    QSvgRenderer renderer(QStringLiteral(":/vorlix/%1.svg").arg(name));
    QIcon icon;
    for (int side : sizes)
        icon.addPixmap(render(renderer, QSize(side, side)));
    return icon;
}

} // namespace Vorlix
