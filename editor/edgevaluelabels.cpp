/*
 * Manages two framed labels as children of the window, the left one at its top-left corner and the
 * right one at its top-right corner. show fills both, sizes them and places them. It restarts the
 * timer for a settled view or stops it while the view still moves. When the timer fires, both
 * labels hide.
 */
#include "editor/edgevaluelabels.h"

#include "model/failure.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace Vorlix {

namespace {

// A bordered box in the tooltip colours holding a label.
QFrame *createEdgeBox(QWidget *parent, QLabel *&label)
{
    auto *box = new QFrame(parent);
    box->setFrameShape(QFrame::Box);
    box->setLineWidth(1);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Text));
    box->setPalette(pal);
    box->setAutoFillBackground(true);
    label = new QLabel(box);
    label->setTextFormat(Qt::PlainText);
    // The label sits one pixel inside the box, which showBox makes two pixels larger in each
    // direction. For example, a 40×16 label gets a 42×18 box, leaving a 1-pixel frame all round.
    label->move(1, 1);
    box->hide();
    return box;
}

void showBox(QFrame *box, QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
    box->resize(label->width() + 2, label->height() + 2);
    box->show();
    box->raise();
}

} // namespace

EdgeValueLabels::EdgeValueLabels(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_leftBox(createEdgeBox(window, m_leftLabel))
    , m_rightBox(createEdgeBox(window, m_rightLabel))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(Timeout);
    connect(m_timer, &QTimer::timeout, this, [this] {
        guardedEvent(QStringLiteral("pucSwitches.tmrTimer_Timer"), [&](Steps &at) {
            at(10);
            // The timer repeats, so hide stops it as well as hiding both boxes.
            hide();
        });
    });
}

void EdgeValueLabels::show(const QString &left, const QString &right, bool settled)
{
    showBox(m_leftBox, m_leftLabel, left);
    m_leftBox->move(0, 0);
    showBox(m_rightBox, m_rightLabel, right);
    // Placed after showBox resized the box, so the new text width sets the right box's position
    // flush with the window's right edge.
    m_rightBox->move(m_window->width() - m_rightBox->width(), 0);
    if (settled)
        m_timer->start();
    else
        m_timer->stop();
}

void EdgeValueLabels::hide()
{
    m_timer->stop();
    m_leftBox->hide();
    m_rightBox->hide();
}

QWidget *EdgeValueLabels::left() const
{
    return m_leftBox;
}

QWidget *EdgeValueLabels::right() const
{
    return m_rightBox;
}

QString EdgeValueLabels::leftText() const
{
    return m_leftLabel->text();
}

QString EdgeValueLabels::rightText() const
{
    return m_rightLabel->text();
}

} // namespace Vorlix
