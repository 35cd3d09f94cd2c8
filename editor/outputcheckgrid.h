#pragma once

// OutputCheckGrid: a single column of cells stacked from top to bottom, each standing for one bit
// of a pattern (row r = bit r). A checked cell is drawn sunken in the checked colours, an unchecked
// one raised in the unchecked colours. A left click toggles the cell under the mouse at release
// and reports the new pattern; the other buttons are passed on to the host.

#include "editor/twips.h"
#include "model/fixed4.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace Vorlix {

class OutputCheckGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxRows = 16;

    explicit OutputCheckGrid(QWidget *parent = nullptr);

    qint16 rows() const { return m_rows; }
    // Height of one cell, twips.
    qint16 rowHeight() const { return m_rowHeight; }
    void setRowHeight(qint16 twips);
    Fixed4 stateFlags() const { return m_stateFlags; }
    // Stores the mask, emits stateFlagsChanged, redraws.
    void setStateFlags(Fixed4 flags);
    // The mask as rows() binary digits, the highest row first.
    QString stateFlagsStr() const;
    const QString &cellPrefix() const { return m_cellPrefix; }
    void setCellPrefix(const QString &prefix);

    QColor colUncheckedBack() const { return m_uncheckedBack; }
    QColor colCheckedBack() const { return m_checkedBack; }
    QColor colUncheckedFore() const { return m_uncheckedFore; }
    QColor colCheckedFore() const { return m_checkedFore; }
    void setColUncheckedBack(const QColor &colour);
    void setColCheckedBack(const QColor &colour);
    void setColUncheckedFore(const QColor &colour);
    void setColCheckedFore(const QColor &colour);

    // While false no cell is drawn; switching it on draws nothing by itself.
    void setDoRedraw(bool redraw) { m_doRedraw = redraw; }
    // A mark besides the colour at the right of every cell, a filled dot for on and a ring for
    // off, so that the state does not rest on colour alone.
    bool showMarks() const { return m_showMarks; }
    void setShowMarks(bool show);
    void setTwipScale(const TwipScale &scale) { m_scale = scale; }

    // Appends up to `count` unchecked rows (never beyond 16); returns the number of rows.
    int addRows(int count);
    // Removes up to `count` rows from the bottom, clearing their bits; returns the number left.
    int removeRows(int count);
    void clear() { removeRows(m_rows); }

    // The row under a point given in twips; -1 outside the rows.
    int rowAt(double x, double y) const;
    // The text of a cell: the prefix and the row number.
    QString cellText(int row) const;
    bool isChecked(int row) const;

Q_SIGNALS:
    void cellToggled(Vorlix::Fixed4 stateFlags, quint8 changeBit);
    void stateFlagsChanged(Vorlix::Fixed4 stateFlags);
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X and Y in twips.
    void mousePressed(int buttonIndex, int button, int shift, float x, float y);
    void mouseReleased(int buttonIndex, int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void redrawAll();
    void redraw(int row);
    QRect cellRect(int row) const;
    void drawCell(QPainter &painter, int row) const;
    void setColour(QColor &member, const QColor &colour);

    TwipScale m_scale;
    qint16 m_rows = 0;
    qint16 m_rowHeight = 195;
    Fixed4 m_stateFlags;
    QString m_cellPrefix;
    QColor m_uncheckedBack{192, 0, 0};
    QColor m_checkedBack{0, 192, 0};
    QColor m_uncheckedFore{255, 255, 255};
    QColor m_checkedFore{255, 255, 255};
    bool m_doRedraw = true;
    bool m_showMarks = false;
    int m_pendingRow = -1;
};

} // namespace Vorlix
