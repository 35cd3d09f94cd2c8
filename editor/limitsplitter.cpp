#include "editor/limitsplitter.h"

#include "editor/panelcolours.h"
#include "editor/tablegeometry.h"
#include "model/failure.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace Vorlix {

namespace {
constexpr int CaptionCellHeight = 13; // pixels
} // namespace

// The caption area: takes its own mouse input (so a press on it starts no drag) and paints the
// turned caption from its splitter's state.
class SplitterCaptionArea : public QWidget
{
public:
    explicit SplitterCaptionArea(LimitSplitter *owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override { m_owner->paintCaption(this); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }

private:
    LimitSplitter *m_owner;
};

LimitSplitter::LimitSplitter(QWidget *parent)
    : QWidget(parent)
    , m_captionArea(new SplitterCaptionArea(this))
    , m_scale(screenTwipScale())
{
    // Only the caption area and the three lines are painted: the margins of the strip that lie
    // over the neighbouring grids let them show through, while still taking the mouse.
    setCursor(Qt::SizeHorCursor);
    m_captionArea->hide();
}

void LimitSplitter::setCaption(const QString &caption)
{
    m_caption = caption;
    drawCaption();
}

void LimitSplitter::setCaptionHeight(int twips)
{
    m_captionHeight = twips;
    redraw();
}

void LimitSplitter::setMinCaptionLength(int length)
{
    m_minCaptionLength = length;
    drawCaption();
}

void LimitSplitter::setDrawOffset(int twips)
{
    m_drawOffset = twips;
    redraw();
}

void LimitSplitter::setTwipScale(const TwipScale &scale)
{
    m_scale = scale;
    redraw();
}

QString LimitSplitter::paddedCaption() const
{
    const qsizetype missing = m_minCaptionLength - m_caption.size();
    return missing > 0 ? m_caption + QString(2 * missing, QLatin1Char(' ')) : m_caption;
}

QFont LimitSplitter::captionFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Tahoma"));
        f.setStyleHint(QFont::SansSerif);
        f.setWeight(QFont::Normal);
        // A cell (ascent + descent) of 13 pixels, whatever face stands in for Tahoma.
        int size = CaptionCellHeight;
        f.setPixelSize(size);
        while (size > 6 && QFontMetrics(f).height() > CaptionCellHeight)
            f.setPixelSize(--size);
        return f;
    }();
    return font;
}

void LimitSplitter::redraw()
{
    guardedVoid(QStringLiteral("pucSplitter.Redraw"), [&](Steps &at) {
        at(10);
        if (!m_doRedraw)
            return;
        at(20);
        if (m_captionHeight != 0) {
            m_captionArea->setGeometry(0, 0, width(), m_scale.toPixelsY(m_captionHeight));
            m_captionArea->show();
        } else {
            m_captionArea->hide();
        }
        at(30);
        update();
        drawCaption();
    });
}

void LimitSplitter::drawCaption()
{
    if (m_doRedraw && m_captionArea->isVisible())
        m_captionArea->update();
}

void LimitSplitter::paintCaption(QWidget *area)
{
    guardedEvent(QStringLiteral("pucSplitter.DrawCaption"), [&](Steps &at) {
        at(10);
        QPainter painter(area);
        painter.fillRect(area->rect(), panelBack(area->palette()));
        if (!m_doRedraw)
            return;
        at(20);
        painter.setFont(captionFont());
        painter.setPen(panelText(area->palette()));
        // The text starts 3 pixels above the bottom of the area and runs upwards.
        painter.translate(1, nearest(m_captionHeight / m_scale.y - 3));
        painter.rotate(-90);
        at(30);
        painter.drawText(QPoint(0, QFontMetrics(captionFont()).ascent()), paddedCaption());
    });
}

void LimitSplitter::paintEvent(QPaintEvent *)
{
    guardedEvent(QStringLiteral("pucSplitter.Redraw"), [&](Steps &at) {
        at(10);
        if (!m_doRedraw)
            return;
        at(20);
        QPainter painter(this);
        const int top = m_scale.toPixelsY(m_captionHeight);
        const int bottom = height() - 1;
        const int a = nearest(m_scale.x);
        const QColor colours[3] = {palette().color(QPalette::Button),
                                   palette().color(QPalette::HighlightedText),
                                   palette().color(QPalette::Button)};
        at(30);
        for (int line = 0; line < 3; ++line) {
            const int x = m_scale.toPixelsX(m_drawOffset + line * a);
            painter.setPen(colours[line]);
            painter.drawLine(x, top, x, bottom);
        }
    });
}

void LimitSplitter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void LimitSplitter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    redraw();
}

double LimitSplitter::xTwips(const QMouseEvent *event) const
{
    return event->position().x() * m_scale.x;
}

void LimitSplitter::mousePressEvent(QMouseEvent *event)
{
    guardedEvent(QStringLiteral("pucSplitter.UserControl_MouseDown"), [&](Steps &at) {
        at(10);
        if (event->button() != Qt::LeftButton)
            return;
        at(20);
        Q_EMIT dragStarted();
        m_dragging = true;
        m_grabX = nearest(xTwips(event));
    });
}

void LimitSplitter::mouseMoveEvent(QMouseEvent *event)
{
    guardedEvent(QStringLiteral("pucSplitter.UserControl_MouseMove"), [&](Steps &at) {
        at(10);
        if (!m_dragging)
            return;
        const int shift = nearest(xTwips(event) - m_grabX);
        if (shift == 0)
            return;
        at(20);
        // The host moves the control by what it accepts; the grab point is then under the
        // pointer again, and a reduced move is asked for again at the next mouse event.
        int shiftX = shift;
        int shiftY = 0;
        Q_EMIT moveRequested(shiftX, shiftY);
    });
}

void LimitSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    guardedEvent(QStringLiteral("pucSplitter.UserControl_MouseUp"), [&](Steps &at) {
        at(10);
        if (event->button() != Qt::LeftButton)
            return;
        at(20);
        Q_EMIT dragFinished();
        m_dragging = false;
    });
}

void LimitSplitter::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace Vorlix
