#pragma once

// The two value labels at the window's edges while the table scrolls: the input value at the
// left and the right edge of the visible window, in the tooltip colours. They stay while the view
// moves and go a while after it settled.

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QTimer;
class QWidget;

namespace Vorlix {

class EdgeValueLabels : public QObject
{
    Q_OBJECT

public:
    static constexpr int Timeout = 2000; // ms after the view settled

    // The labels lie at the top corners of `window`.
    explicit EdgeValueLabels(QWidget *window);

    // Shows both texts, on top of the window's other children. With `settled` the labels go
    // after the time-out; otherwise they stay until the next settled showing.
    void show(const QString &left, const QString &right, bool settled);

    QWidget *left() const;
    QWidget *right() const;
    QString leftText() const;
    QString rightText() const;

private:
    void hide();

    QWidget *m_window;
    QFrame *m_leftBox;
    QFrame *m_rightBox;
    QLabel *m_leftLabel;
    QLabel *m_rightLabel;
    QTimer *m_timer; // timer
};

} // namespace Vorlix
