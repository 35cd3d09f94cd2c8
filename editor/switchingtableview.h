#pragma once

// SwitchingTableView: the control in which the user sees and edits the switching table. The input
// range runs from left to right on a wide inner area that scrolls horizontally inside a fixed
// window; each column of the table is a check grid with one cell per output, each limit between two
// columns a draggable limit control whose value stands turned in the header band. A right click
// on a grid offers to split or merge ranges. The view shows the table of a project document and
// makes every edit of the user's one of the document's undoable steps; it follows the document's
// table as it changes (an edit, undo, redo, a Write's merge).

#include "editor/limitrequest.h"
#include "editor/tableoperations.h"
#include "editor/twips.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;

namespace Vorlix {

class IBusyPointer;
class ProjectDocument;
class EdgeValueLabels;
class TableContextMenu;
class OutputCheckGrid;
class LimitSplitter;

class SwitchingTableView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HeadHeight = 600; // twips: the header band, also every caption's height
    static constexpr int RowHeight = 210;  // twips: one grid cell

    explicit SwitchingTableView(QWidget *parent = nullptr);
    ~SwitchingTableView() override;

    // The document whose table the view shows and edits; it must outlive the view's use of it.
    void setDocument(ProjectDocument *document);
    ProjectDocument *document() const { return m_document; }
    // Shows the document's project anew (its table given a first column when it has none) and
    // rebuilds every control; scrolls to the left end. Returns whether the table is valid (an
    // invalid table is still shown). With exitIfEmpty, a project without columns leaves
    // everything as it is and gives true.
    bool showDocument(bool exitIfEmpty = false);
    // The table shown: the document's; null before the first showDocument().
    const SwitchingTable *table() const { return m_ops.table(); }

    // The shown table with its exact (unsnapped) values, as the limits stand on the screen.
    void getData(SwitchingTable &myTable) const;
    // Rescales the limit positions to a new inner width; see innerWidth for the full change.
    bool changeInnerWidth(int width);

    // Twips. Writing the inner width rescales (rebuilding the columns when accepted) and then
    // recomputes the sizes.
    int innerWidth() const { return m_ops.metrics().innerWidth; }
    void setInnerWidth(int width);
    // Scrolls so that the inner position (twips) is in the middle of the window, as far as the
    // scroll range allows.
    void centreOn(int position);
    // The zoom: the inner width as a factor of the normal one, from the whole range in the
    // window up to 4. Setting it keeps the middle of the window in place; before the first
    // showDocument() it is kept for it.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Zooms by `factor`, keeping the inner position under `anchor` (pixels from the window's
    // left edge) in place.
    void zoomBy(double factor, int anchor);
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
    // The cells' marks besides their colour (a dot for on, a ring for off); on by default.
    bool showMarks() const { return m_showMarks; }
    void setShowMarks(bool show);
    // The busy pointer shown while the columns are rebuilt (none: not shown).
    void setBusyPointer(IBusyPointer *busy) { m_busy = busy; }

    // The screen's twips per pixel; taken from the screen at creation, takes effect at
    // showDocument().
    void setTwipScale(const TwipScale &scale);
    const TwipScale &twipScale() const { return m_scale; }

    // How "V&ložit mez ..." and a retyped limit ask for the value (the limit entry dialog by
    // default): gets the request and the value to start from, returns whether the user confirmed
    // and the value.
    using ValueAsker = std::function<bool(const LimitRequest &request, double &value)>;
    void setValueAsker(ValueAsker asker) { m_askValue = std::move(asker); }

    // The context-menu commands, acting on a column (0-based) and, for the split, the x inside
    // its grid (twips).
    void split(int column, int x);
    void splitAtValue();
    void merge(int column, bool toLeft);
    // Asks for a new value of limit k (1-based) and moves it there under the rules of a drag.
    void retypeLimit(int limit);

    // Inspection, for the host and the tests.
    const TableOperations &operations() const { return m_ops; }
    int columnCount() const { return m_ops.columnCount(); }
    OutputCheckGrid *grid(int column) const;
    LimitSplitter *splitter(int limit) const; // 1 .. columnCount() - 1
    QScrollBar *scrollBar() const { return m_scrollBar; }
    QMenu *contextMenu() const;
    QAction *menuAction(int index) const; // 0 split here, 1 split at value, 2 left, 3 right
    QWidget *viewArea() const { return m_outer; }
    QWidget *innerArea() const { return m_inner; }
    QWidget *leftEdgeLabel() const;
    QWidget *rightEdgeLabel() const;
    QString leftEdgeText() const;
    QString rightEdgeText() const;

    // The measured input while live measurement runs: a line with the value at the top and the
    // column holding it framed; none hides them.
    void setLiveValue(std::optional<double> value);
    QWidget *liveOverlay() const { return m_liveOverlay; }
    std::optional<LivePlace> livePlace() const;
    QString liveText() const; // "5,02 V", as the measurement panel shows it

    // Keyboard editing: the focused cell (column 0-based, row 0 = output 1), its frame and the
    // text a screen reader gets for a cell ("Výstup 2, rozsah 2,510 ÷ 5,020 V: zapnuto").
    int focusColumn() const { return m_focusColumn; }
    int focusRow() const { return m_focusRow; }
    void setFocusCell(int column, int row);
    QWidget *focusFrame() const { return m_focusFrame; }
    QString cellAccessibleName(int column, int row) const;
    // The tooltip at a point of the editor: a cell's output, range and state, or a limit's value
    // and how to move it; empty elsewhere.
    QString toolTipAt(const QPoint &pos) const;

Q_SIGNALS:
    void viewOffsetChanged();
    void resized();
    // The user zoomed: the new factor.
    void zoomChanged(double zoom);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The document's table changed: only what differs is shown anew.
    void followTable();
    // Shows the document's table anew from its values, keeping the scroll position.
    void reshow();
    // Moves limit k by shift twips as the rules allow (shift gets what was applied): one
    // undoable step, or part of the drag under way. Returns whether the limit moved.
    bool moveLimitBy(int limit, int &shift);
    void initSize();
    void updateSizes();
    void loadTable();
    // Removes the column controls beyond the first `keep` columns and empties the rest.
    void unloadTable(int keep);
    void rebuildColumns();
    void placeColumn(int column);
    void placeLimit(int limit);
    void setupGrid(OutputCheckGrid *grid, int column);
    OutputCheckGrid *createGrid(int column);
    LimitSplitter *createSplitter(int limit);
    // The input values at the window's edges; they go a while after the view settled.
    void showViewRanges(bool settled);
    void reportResize();
    void scrollTo(int value);
    // The keyboard's side: the frame follows the focused cell and the view keeps it visible.
    void placeFocusFrame();
    void toggleFocusedCell();
    void moveFocusedLimit(int direction);
    // The screen reader's name of the focused cell, after any change to it.
    void updateCellName();
    // Zooming (switcheszoom.cpp).
    void createZoomShortcuts();
    int normalInnerWidth() const;
    int zoomTarget(int current, double factor) const;
    void applyZoom(); // the kept zoom on a freshly bound table

    void checkGridChanged(int column, qint64 rawFlags);
    void checkGridReleased(int column, int button, float x, float y);
    void splitterMoveRequested(int limit, int &shiftX);
    void scrollBarScrolled(int value);
    void scrollBarChanged(int value);

    ProjectDocument *m_document = nullptr;
    TableOperations m_ops; // bound to the document's project
    int m_shownColumns = 0;
    IBusyPointer *m_busy = nullptr;
    TwipScale m_scale;
    QWidget *m_outer; // PictureOutter: the visible window
    QWidget *m_inner; // PictureInner: the scrolled inner area
    QFrame *m_head;   // Head: the header band, never shown
    QScrollBar *m_scrollBar;
    EdgeValueLabels *m_edgeLabels;            // pctLeft, pctRight
    TableContextMenu *m_menu;                 // checkGridAction
    std::vector<OutputCheckGrid *> m_grids;   // element 0 always exists
    std::vector<LimitSplitter *> m_splitters; // element 0 always exists and is never shown
    QColor m_uncheckedBack{192, 0, 0};
    QColor m_checkedBack{0, 192, 0};
    QColor m_uncheckedFore{255, 255, 255};
    QColor m_checkedFore{255, 255, 255};
    bool m_showMarks = true;
    ValueAsker m_askValue;
    int m_lastSettled = 0;
    int m_clickColumn = 0;
    int m_clickX = 0;
    QSize m_reportedSize;
    double m_zoom = 1.0;
    int m_focusColumn = 0;
    int m_focusRow = 0;
    QWidget *m_focusFrame;
    QWidget *m_liveOverlay;
    std::optional<double> m_liveValue;
    // Places the live overlay over the inner area, above everything.
    void placeLiveOverlay();
};

} // namespace Vorlix
