// Build tool: renders an SVG icon into a square PNG of each size given.
//   vorlix-svgtopng ICON.svg OUTPUT_PATTERN SIZE...   (OUTPUT_PATTERN holds %1 for the size)

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: vorlix-svgtopng ICON.svg OUTPUT_PATTERN SIZE...\n", stderr);
        // 64 is the usage-error exit status, also returned below for a size that is not a positive
        // number.
        return 64;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "vorlix-svgtopng: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString &sizeText : arguments.mid(3)) {
        // toInt gives 0 for text that is not a number, so the check below catches it as well. A
        // bad size ends the run after the earlier sizes have already been written.
        const int size = sizeText.toInt();
        if (size <= 0)
            return 64;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared to transparent before painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a target rectangle the drawing fills the whole square image.
        renderer.render(&painter);
        painter.end();
        // The pattern's %1 takes the size, for example "icon-%1.png" with 32 gives "icon-32.png";
        // missing folders are created first.
        const QString output = arguments.at(2).arg(size);
        QDir().mkpath(QFileInfo(output).absolutePath());
        if (!image.save(output, "PNG")) {
            std::fprintf(stderr, "vorlix-svgtopng: cannot write %s\n", qPrintable(output));
            return 1;
        }
    }
    return 0;
}
