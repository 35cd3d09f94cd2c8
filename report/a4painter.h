#pragma once

// The drawing every document of the program shares: A4 pages with 15 mm margins, positions and
// sizes in millimetres from the margins, texts in the document font (DejaVu Sans).

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace Vorlix {

class A4Painter
{
protected:
    static constexpr double PageMargin = 15; // mm

    // Sets the device up as an A4 page and starts painting on it; false when it cannot be painted.
    bool beginPage(QPagedPaintDevice &device)
    {
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageMargins(QMarginsF(PageMargin, PageMargin, PageMargin, PageMargin),
                              QPageLayout::Millimeter);
        if (!m_painter.begin(&device))
            return false;
        m_scale = device.logicalDpiX() / 25.4;
        return true;
    }

    QRectF mm(double x, double y, double w, double h) const
    {
        return {x * m_scale, y * m_scale, w * m_scale, h * m_scale};
    }

    void setFont(double points, bool bold = false)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    void text(double x, double y, double w, double h, const QString &s,
              int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        m_painter.drawText(mm(x, y, w, h), flags, s);
    }

    QPainter m_painter;
    double m_scale = 1; // device pixels per millimetre
};

} // namespace Vorlix
