#pragma once

// LimitSplitter: the handle of one limit of the switching table. A narrow strip with three
// one-pixel lines and, at its top, a caption area with the limit's value turned to read bottom to
// top. Dragged with the left button, it does not move itself: it asks its host through
// moveRequested to move it by the distance the mouse travelled, and the host decides how far.

#include "editor/twips.h"

#include <QString>
#include <QWidget>

namespace Vorlix {

class SplitterCaptionArea;

class LimitSplitter : public QWidget
{
    Q_OBJECT

public:
    explicit LimitSplitter(QWidget *parent = nullptr);

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Height of the caption area in twips; 0 hides it.
    int captionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int twips);
    // Shorter captions are padded with two blanks per missing character.
    int minCaptionLength() const { return m_minCaptionLength; }
    void setMinCaptionLength(int length);
    // x of the first line, twips.
    void setDrawOffset(int twips);
    // While false nothing is drawn; setting it draws nothing by itself.
    void setDoRedraw(bool redraw) { m_doRedraw = redraw; }
    void setTwipScale(const TwipScale &scale);

    // The caption as drawn: padded on the right up to the minimum length.
    QString paddedCaption() const;
    // The font of the caption: Tahoma (or its substitute) with a 13-pixel cell.
    static QFont captionFont();
    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    void moveRequested(int &shiftX, int &shiftY);
    void dragStarted();
    void dragMoved(); // declared for hosts; never raised
    void dragFinished();
    // A double click with the left button: the host offers to type the value.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class SplitterCaptionArea;
    void redraw();
    void drawCaption();
    void paintCaption(QWidget *area);
    double xTwips(const QMouseEvent *event) const;

    SplitterCaptionArea *m_captionArea;
    TwipScale m_scale;
    QString m_caption;
    int m_captionHeight = 0;
    int m_minCaptionLength = 4;
    int m_drawOffset = 0;
    bool m_doRedraw = false;
    bool m_dragging = false;
    int m_grabX = 0;
};

} // namespace Vorlix
