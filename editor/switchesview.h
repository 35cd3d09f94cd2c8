#pragma once

// pucSwitches: the control in which the user sees and edits the switching table. The input range
// runs from left to right on a wide inner area that scrolls horizontally inside a fixed window;
// each column of the table is a check grid with one cell per output, each limit between two
// columns a draggable limit control whose value stands turned in the header band. A right click
// on a grid offers to split or merge ranges. The view edits its own copy of the project it was
// given; every edit is announced through OnOutputsChange or OnRangesChange, and table() gives the
// table as edited.

#include "editor/tableoperations.h"
#include "editor/twips.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;

namespace Vorlix {

class pucCheckGrid;
class pucSplitter;

class pucSwitches : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HeadHeight = 600; // twips: the header band, also every caption's height
    static constexpr int RowHeight = 210;  // twips: one grid cell
    static constexpr int EdgeLabelTimeout = 2000; // ms

    explicit pucSwitches(QWidget *parent = nullptr);
    ~pucSwitches() override;

    // Takes a copy of the project (given a first column when it has none) and rebuilds every
    // control; scrolls to the left end. Returns whether the table is valid (an invalid table is
    // still shown). With ExitIfEmpty, a project without columns leaves everything as it is and
    // gives true.
    bool Show(const Project &project, bool ExitIfEmpty);
    // The table as shown and edited; null before the first Show.
    const SwitchingTable *table() const { return m_ops.table(); }

    // Copy the bound table out (exact values) and in (placed from the values); no rebuild.
    void GetData(SwitchingTable &myTable) const;
    void SetData(const SwitchingTable &myTable);
    // Rescales the limit positions to a new inner width; see innerWidth for the full change.
    bool ChangeInnerWidth(int width);

    // Twips. Writing the inner width rescales (rebuilding the columns when accepted) and then
    // recomputes the sizes.
    int innerWidth() const { return m_ops.metrics().innerWidth; }
    void setInnerWidth(int width);
    // Width of the visible window, twips.
    int viewWidth() const;
    // Scroll offset, twips: the scroll value (whole pixels) times the twips per pixel.
    int viewOffset() const;

    QColor colCheckedBack() const { return m_checkedBack; }
    QColor colCheckedFore() const { return m_checkedFore; }
    QColor colUncheckedBack() const { return m_uncheckedBack; }
    QColor colUncheckedFore() const { return m_uncheckedFore; }
    void setColCheckedBack(const QColor &colour);
    void setColCheckedFore(const QColor &colour);
    void setColUncheckedBack(const QColor &colour);
    void setColUncheckedFore(const QColor &colour);

    // The screen's twips per pixel; taken from the screen at creation, takes effect at Show.
    void setTwipScale(const TwipScale &scale);
    const TwipScale &twipScale() const { return m_scale; }

    // How "V&ložit mez ..." asks for the value (the limit entry dialog by default): gets the
    // range and the unit, returns whether the user confirmed and the value.
    using ValueAsker =
        std::function<bool(double minimum, double maximum, const QString &unit, double &value)>;
    void setValueAsker(ValueAsker asker) { m_askValue = std::move(asker); }

    // The context-menu commands, acting on a column (0-based) and, for the split, the x inside
    // its grid (twips).
    void Split(int column, int x);
    void SplitAtValue();
    void Merge(int column, bool toLeft);

    // Inspection, for the host and the tests.
    const TableOperations &operations() const { return m_ops; }
    int columnCount() const { return m_ops.columnCount(); }
    pucCheckGrid *grid(int column) const;
    pucSplitter *splitter(int limit) const; // 1 .. columnCount() - 1
    QScrollBar *scrollBar() const { return m_scrollBar; }
    QMenu *contextMenu() const { return m_menu; }
    QAction *menuAction(int index) const; // 0 split here, 1 split at value, 2 left, 3 right
    QWidget *viewArea() const { return m_outer; }
    QWidget *innerArea() const { return m_inner; }
    QWidget *leftEdgeLabel() const;
    QWidget *rightEdgeLabel() const;
    QString leftEdgeText() const;
    QString rightEdgeText() const;

Q_SIGNALS:
    void OnOutputsChange();
    void OnRangesChange();
    void OnViewOffsetChange();
    void OnResize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void InitSize();
    void SetSize();
    void LoadTable();
    void UnloadTable();
    void RebuildColumns();
    void placeColumn(int column);
    void placeLimit(int limit);
    void setupGrid(pucCheckGrid *grid, int column);
    pucCheckGrid *createGrid(int column);
    pucSplitter *createSplitter(int limit);
    void ShowViewRanges();
    void reportResize();
    void scrollTo(int value);

    void CheckGrid_OnChange(int column, qint64 rawFlags);
    void CheckGrid_MouseUp(int column, int button, float x, float y);
    void Splitter_MoveRequest(int limit, int &shiftX);
    void ScrollBar_Scroll(int value);
    void ScrollBar_Change(int value);
    void tmrTimer_Timer();

    Project m_project; // the copy being edited, bound to m_ops
    TableOperations m_ops;
    TwipScale m_scale;
    QWidget *m_outer; // PictureOutter: the visible window
    QWidget *m_inner; // PictureInner: the scrolled inner area
    QFrame *m_head;   // Head: the header band, never shown
    QScrollBar *m_scrollBar;
    QFrame *m_leftBox;  // pctLeft
    QFrame *m_rightBox; // pctRight
    QLabel *m_leftLabel;
    QLabel *m_rightLabel;
    QTimer *m_timer; // tmrTimer
    QMenu *m_menu;   // mnuCheckGrid
    QAction *m_mnuSplit;
    QAction *m_mnuSplitAt;
    QAction *m_mnuMergeLeft;
    QAction *m_mnuMergeRight;
    std::vector<pucCheckGrid *> m_grids;    // element 0 always exists
    std::vector<pucSplitter *> m_splitters; // element 0 always exists and is never shown
    QColor m_uncheckedBack{192, 0, 0};
    QColor m_checkedBack{0, 192, 0};
    QColor m_uncheckedFore{255, 255, 255};
    QColor m_checkedFore{255, 255, 255};
    ValueAsker m_askValue;
    int m_lastSettled = 0;
    int m_clickColumn = 0;
    int m_clickX = 0;
    QSize m_reportedSize;
};

} // namespace Vorlix
