/*
 * Prints text in a 9 pt fixed-pitch font within 15 mm margins. It splits the text into lines and
 * fills each page with as many lines as fit below a title line and a blank line.
 */
#include "report/textprint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

namespace Vorlix {

void printFixedPitchText(QPagedPaintDevice &device, const QString &text, const QString &title)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this, a trailing newline would add an empty last line, which could start a page of
    // its own.
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    const QStringList lines = body.split(QLatin1Char('\n'));

    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter(&device);
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal pageHeight = device.height();
    // For example, 60 lines of spacing per page leave 58 for text. At least one line is printed
    // per page, whatever the font.
    const int perPage = qMax(1, int(pageHeight / lineHeight) - 2); // two lines for the title

    // Empty text still gives one empty line, so one titled page is printed.
    for (int first = 0; first < lines.size(); first += perPage) {
        if (first > 0)
            device.newPage();
        // The first baseline lies one ascent down, so the title's tops touch the margin.
        qreal y = metrics.ascent();
        painter.drawText(QPointF(0, y), title);
        y += 2 * lineHeight;
        for (int i = first; i < qMin<int>(lines.size(), first + perPage); ++i, y += lineHeight)
            painter.drawText(QPointF(0, y), lines.at(i));
    }
}

} // namespace Vorlix
