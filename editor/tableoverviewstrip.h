#pragma once

// TableOverviewStrip: the overview strip. Shows the whole input range at once: a frame, a line at
// every internal limit of the switching table, a diagonal for the rising input and a rectangle for
// the part of the range the editor shows. Fed by the main window through updateView().

#include "editor/tablegeometry.h"
#include "editor/twips.h"
#include "model/project.h"

#include <QWidget>

#include <optional>

namespace Vorlix {

class TableOverviewStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TableOverviewStrip(QWidget *parent = nullptr);

    // The project's table (a copy is kept; null for none), its range in technical units, and the
    // editor's inner width, visible width and scroll offset in twips.
    void updateView(const SwitchingTable *table, double rangeMin, double rangeMax, int innerWidth,
                    int viewWidth, int viewOffset);

    void setTwipScale(const TwipScale &scale) { m_scale = scale; }
    // The frame box, fixed when the strip is first shown.
    const FrameBox &frameBox() const { return m_frame; }
    // The x of every limit line and the window rectangle as the next redraw places them.
    QList<int> limitLines() const;
    TinyWindow viewWindow() const;
    bool showsWindow() const { return m_inner > 0; }
    // The measured input as a line; none hides it.
    void setLiveValue(std::optional<double> value);
    std::optional<int> liveLineX() const;

Q_SIGNALS:
    // A click or drag with the left button asks the editor to centre this inner position
    // (twips).
    void positionRequested(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw(QPainter &painter);
    void requestAt(const QMouseEvent *event);

    TwipScale m_scale;
    FrameBox m_frame;
    bool m_frameFixed = false;
    double m_rangeMin = 0.0;
    double m_rangeMax = 0.0;
    int m_inner = 0;
    int m_view = 0;
    int m_offset = 0;
    std::optional<SwitchingTable> m_table;
    std::optional<double> m_liveValue;
};

} // namespace Vorlix
