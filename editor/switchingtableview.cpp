/*
 * Builds and drives the switching-table editor: a fixed outer window with a horizontal scroll bar
 * over a wider inner area that holds one check grid per column and one limit control per inner
 * limit. showDocument binds m_ops to the document's project, then initSize sizes the areas,
 * loadTable builds the controls, and the focus frame and live overlay are placed. Grid, limit and
 * menu edits go through m_document->editTable with an UndoText. The document's tableChanged signal
 * comes back through followTable, which refreshes the bits, rebuilds the columns or reshows the
 * table. Positions are kept in twips and turned into pixels through m_scale.
 */
#include "editor/switchingtableview.h"

#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "editor/edgevaluelabels.h"
#include "editor/limitinputdialog.h"
#include "editor/limitsplitter.h"
#include "editor/outputcheckgrid.h"
#include "editor/panelcolours.h"
#include "editor/tablecontextmenu.h"
#include "model/commandui.h"
#include "model/failure.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace Vorlix {

// The keyboard's focus frame (switcheskeyboard.cpp) and the live input's overlay
// (switcheslive.cpp).
QWidget *createFocusFrame(QWidget *parent);
QWidget *createLiveOverlay(SwitchingTableView *view, QWidget *parent);

namespace {

// panelText is asked only after the window role has been replaced, so its dark-or-light test
// judges the new background. autoFillBackground makes Qt paint that window colour behind the
// widget.
void setBackground(QWidget *widget, QColor (*colour)(const QPalette &))
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour(pal));
    pal.setColor(QPalette::WindowText, panelText(pal));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

// The focus frame and live overlay are children of the inner area, so they move with it when it
// scrolls.
SwitchingTableView::SwitchingTableView(QWidget *parent)
    : QWidget(parent)
    , m_scale(screenTwipScale())
    , m_outer(new QWidget(this))
    , m_inner(new QWidget(m_outer))
    , m_head(new QFrame(m_inner))
    , m_scrollBar(new QScrollBar(Qt::Horizontal, m_outer))
    , m_menu(new TableContextMenu(this))
    , m_focusFrame(createFocusFrame(m_inner))
    , m_liveOverlay(createLiveOverlay(this, m_inner))
{
    // The view takes focus from Tab and from clicks, so keyPressEvent receives the arrows, Space,
    // Insert and Delete.
    setFocusPolicy(Qt::StrongFocus);
    m_ops.setTwipsPerPixel(m_scale.x);
    setBackground(this, panelBack);
    QFont font(QStringLiteral("Tahoma"));
    // The style hint lets font matching fall back to a sans-serif face where Tahoma is absent.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    setFont(font);

    setBackground(m_outer, bandBack);
    // The outer window stays hidden until showDocument has laid out a table.
    m_outer->hide();
    setBackground(m_inner, panelBack);
    m_head->hide();
    m_edgeLabels = new EdgeValueLabels(m_outer);
    m_scrollBar->setMinimum(0);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // A value change while the slider is held is a drag in progress. Any other change (click,
        // keys, setValue) is a settled one.
        if (m_scrollBar->isSliderDown())
            scrollBarScrolled(value);
        else
            scrollBarChanged(value);
    });
    // During a drag only scrollBarScrolled ran, so the release reports the final value as settled.
    connect(m_scrollBar, &QScrollBar::sliderReleased, this,
            [this] { scrollBarChanged(m_scrollBar->value()); });

    connect(m_menu, &TableContextMenu::chosen, this, [this](TableContextMenu::Entry entry) {
        switch (entry) {
        case TableContextMenu::SplitHere:
            split(m_clickColumn, m_clickX);
            break;
        case TableContextMenu::SplitAtValue:
            splitAtValue();
            break;
        case TableContextMenu::MergeLeft:
        case TableContextMenu::MergeRight:
            merge(m_clickColumn, entry == TableContextMenu::MergeLeft);
            break;
        }
    });

    m_askValue = [this](const LimitRequest &request, double &value) {
        LimitInputDialog box(window());
        return box.askLimit(request, value);
    };

    // Slot 0 of both vectors is made once and survives every unloadTable. Splitter 0 is never
    // shown, because limits start at 1.
    m_grids.push_back(createGrid(0));
    m_grids.front()->hide();
    m_splitters.push_back(createSplitter(0));
    m_splitters.front()->hide();
    createZoomShortcuts();
}

SwitchingTableView::~SwitchingTableView() = default;

// Grids and limit controls already built pick up the new scale in their next setupGrid or
// loadTable.
void SwitchingTableView::setTwipScale(const TwipScale &scale)
{
    m_scale = scale;
    m_ops.setTwipsPerPixel(scale.x);
}

OutputCheckGrid *SwitchingTableView::grid(int column) const
{
    return column >= 0 && column < int(m_grids.size()) ? m_grids[column] : nullptr;
}

LimitSplitter *SwitchingTableView::splitter(int limit) const
{
    // Index 0 gives null even though m_splitters[0] exists.
    return limit >= 1 && limit < int(m_splitters.size()) ? m_splitters[limit] : nullptr;
}

QMenu *SwitchingTableView::contextMenu() const
{
    return m_menu;
}

QAction *SwitchingTableView::menuAction(int index) const
{
    return m_menu->entry(index);
}

QWidget *SwitchingTableView::leftEdgeLabel() const
{
    return m_edgeLabels->left();
}
QWidget *SwitchingTableView::rightEdgeLabel() const
{
    return m_edgeLabels->right();
}
QString SwitchingTableView::leftEdgeText() const
{
    return m_edgeLabels->leftText();
}
QString SwitchingTableView::rightEdgeText() const
{
    return m_edgeLabels->rightText();
}

int SwitchingTableView::viewWidth() const
{
    // For example, 600 pixels at 15 twips per pixel give 9000 twips.
    return nearest(m_outer->width() * m_scale.x);
}

int SwitchingTableView::viewOffset() const
{
    // At 15 twips per pixel, a scroll value of 40 gives 600.
    return nearest(m_scrollBar->value() * m_scale.x);
}

void SwitchingTableView::setDocument(ProjectDocument *document)
{
    // This drops every connection from the old document to this view, then unbinds m_ops, so
    // followTable returns early until the next showDocument.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_ops.unbind();
    m_document = document;
    if (m_document)
        connect(m_document, &ProjectDocument::tableChanged, this, &SwitchingTableView::followTable);
}

bool SwitchingTableView::showDocument(bool exitIfEmpty)
{
    return guarded(QStringLiteral("pucSwitches.Show"), false, [&](Steps &at) {
        at(10);
        if (!m_document)
            raiseFailure(ErrNo::ObjectNotSet);
        const Project &project = m_document->project();
        // With exitIfEmpty, a missing or empty table returns true and leaves everything, including
        // the outer window's visibility, as it is.
        if (exitIfEmpty && (!project.table() || project.table()->isEmpty()))
            return true;
        at(20);
        m_outer->hide();
        at(30);
        // The view keeps as many controls as the new table has columns; a table with no columns
        // keeps only slot 0.
        unloadTable(project.table() ? int(project.table()->count()) : 0);
        at(40);
        if (!project.table() || project.table()->isEmpty()) {
            // A table has at least one column: the whole range with every output off.
            m_ops.unbind();
            // project refers to the document's own project, so the bind below sees the column that
            // setTable adds here.
            Project first = project;
            if (!first.table())
                first.initTable();
            first.addColumn(Fixed4(), first.rangeMax());
            m_document->setTable(*first.table());
        }
        // The result is returned, but an invalid table is still laid out and shown.
        const bool valid = m_ops.bind(project);
        applyZoom();
        at(50);
        initSize();
        at(60);
        loadTable();
        // The frame and overlay read the grids' geometry, so they come after loadTable.
        placeFocusFrame();
        placeLiveOverlay();
        at(70);
        scrollTo(0);
        m_outer->show();
        return valid;
    });
}

void SwitchingTableView::getData(SwitchingTable &myTable) const
{
    m_ops.getData(myTable);
}

void SwitchingTableView::followTable()
{
    const SwitchingTable *table = m_ops.table();
    if (!table)
        return; // nothing shown yet
    if (!m_ops.isFollowing() || table->isEmpty()) {
        // Undo, redo or a Write's merge moved the limits: the table is shown anew from its
        // values, and the user keeps looking at the same place.
        reshow();
        return;
    }
    // A changed column count means a split or merge. Otherwise only the output bits can differ,
    // and only the grids whose bits differ are set, so unchanged grids are not redrawn.
    if (table->count() != m_shownColumns) {
        rebuildColumns(); // a split or merge the layout has made already
        return;
    }
    for (int column = 0; column < m_shownColumns; ++column) {
        const Fixed4 bits = Fixed4::fromInt(table->item(column + 1).bits());
        if (m_grids[column]->stateFlags() != bits)
            m_grids[column]->setStateFlags(bits);
    }
    updateCellName();
}

void SwitchingTableView::reshow()
{
    // showDocument scrolls to 0, so the position is saved first and restored after. QScrollBar
    // clamps it to the new maximum.
    const int position = m_scrollBar->value();
    showDocument();
    m_scrollBar->setValue(position);
}

bool SwitchingTableView::changeInnerWidth(int width)
{
    return m_ops.changeInnerWidth(width);
}

void SwitchingTableView::setInnerWidth(int width)
{
    guardedVoid(QStringLiteral("pucSwitches.innerWidth"), [&](Steps &at) {
        at(10);
        // The columns are rebuilt only when m_ops accepts the width, but the sizes are recomputed
        // either way.
        if (changeInnerWidth(width)) {
            at(20);
            rebuildColumns();
        }
        at(30);
        updateSizes();
    });
}

void SwitchingTableView::initSize()
{
    guardedVoid(QStringLiteral("pucSwitches.InitSize"), [&](Steps &at) {
        at(10);
        const int inner = m_scale.toPixelsX(innerWidth());
        m_head->setGeometry(0, 0, inner, m_scale.toPixelsY(HeadHeight));
        at(20);
        m_outer->setGeometry(0, 0, width(), height());
        m_inner->move(0, 0);
        // The scroll bar keeps its y here; updateSizes moves it below the content.
        m_scrollBar->setGeometry(0, m_scrollBar->y(), width(), m_scrollBar->sizeHint().height());
        at(30);
        updateSizes();
    });
}

void SwitchingTableView::updateSizes()
{
    guardedVoid(QStringLiteral("pucSwitches.SetSize"), [&](Steps &at) {
        at(10);
        // The content is the header band plus one RowHeight per output, converted to pixels.
        const int content = m_scale.toPixelsY(HeadHeight + m_ops.outputs() * RowHeight);
        const int inner = m_scale.toPixelsX(innerWidth());
        m_inner->resize(inner, content);
        // The overlay follows the new inner rect.
        placeLiveOverlay();
        m_head->resize(inner, m_head->height());
        at(20);
        // The bar is shown, and its height added, only when the inner area is wider than the
        // window.
        const bool scrolls = m_inner->width() > m_outer->width();
        const int barHeight = m_scrollBar->sizeHint().height();
        const int total = content + (scrolls ? barHeight : 0);
        // This changes only the height, so the resizeEvent it triggers skips the width branch and
        // just reports.
        resize(width(), total);
        at(30);
        m_outer->resize(m_outer->width(), total);
        m_scrollBar->setGeometry(0, total - barHeight, m_scrollBar->width(), barHeight);
        at(40);
        m_scrollBar->setPageStep(m_outer->width());
        m_scrollBar->setMaximum(scrollMaximum(innerWidth(), viewWidth(), m_ops.metrics()));
        m_scrollBar->setVisible(scrolls);
        at(50);
        // resized is emitted only if the size has really changed.
        reportResize();
    });
}

OutputCheckGrid *SwitchingTableView::createGrid(int column)
{
    auto *grid = new OutputCheckGrid(m_inner);
    grid->setTwipScale(m_scale);
    // column is captured by value. Grid k always shows column k, because the vectors only grow and
    // shrink at their ends.
    connect(grid, &OutputCheckGrid::cellToggled, this, [this, column](Fixed4 flags, quint8 row) {
        checkGridChanged(column, flags.raw());
        // The keyboard goes on from the cell the mouse toggled.
        m_focusColumn = column;
        m_focusRow = row;
        placeFocusFrame();
    });
    connect(grid, &OutputCheckGrid::mouseReleased, this,
            [this, column](int, int button, int, float x, float y) {
                checkGridReleased(column, button, x, y);
            });
    return grid;
}

LimitSplitter *SwitchingTableView::createSplitter(int limit)
{
    auto *splitter = new LimitSplitter(m_inner);
    splitter->setTwipScale(m_scale);
    connect(splitter, &LimitSplitter::moveRequested, this,
            [this, limit](int &shiftX, int &) { splitterMoveRequested(limit, shiftX); });
    connect(splitter, &LimitSplitter::doubleClicked, this, [this, limit] { retypeLimit(limit); });
    // A drag is one edit, from the press to the release, when it moved the limit.
    connect(splitter, &LimitSplitter::dragStarted, this, [this] {
        if (m_document)
            m_document->beginEdit();
    });
    connect(splitter, &LimitSplitter::dragFinished, this, [this, limit] {
        if (m_document)
            m_document->commitEdit(UndoText::MoveLimit);
    });
    return splitter;
}

void SwitchingTableView::unloadTable(int keep)
{
    guardedVoid(QStringLiteral("pucSwitches.UnloadTable"), [&](Steps &at) {
        // The controls of the first `keep` columns serve the next table (making them anew is most
        // of the cost of a showDocument()); grid 0 always stays.
        const std::size_t kept = std::size_t(std::max(keep, 1));
        at(10);
        for (std::size_t k = kept; k < m_grids.size(); ++k)
            delete m_grids[k];
        // For example, with 5 grids and a keep of 3, grids 3 and 4 are deleted. With a keep of 7,
        // nothing is deleted and the size stays 5.
        m_grids.resize(std::min(kept, m_grids.size()));
        at(20);
        for (std::size_t k = kept; k < m_splitters.size(); ++k)
            delete m_splitters[k];
        m_splitters.resize(std::min(kept, m_splitters.size()));
        at(30);
        // The grids kept are filled again from nothing.
        for (OutputCheckGrid *grid : m_grids) {
            // Redraw stays off until setupGrid has filled the grid again.
            grid->setDoRedraw(false);
            grid->clear();
        }
    });
}

void SwitchingTableView::setupGrid(OutputCheckGrid *grid, int column)
{
    // The grid is filled with redraw off (rows, geometry, bits, colours), so it paints once when
    // redraw is turned back on.
    grid->setDoRedraw(false);
    grid->setTwipScale(m_scale);
    grid->setRowHeight(RowHeight);
    grid->addRows(m_ops.outputs());
    placeColumn(column);
    // Grid k shows table item k + 1, because items are numbered from 1.
    grid->setStateFlags(Fixed4::fromInt(m_ops.table()->item(column + 1).bits()));
    grid->setColUncheckedBack(m_uncheckedBack);
    grid->setColCheckedBack(m_checkedBack);
    grid->setColUncheckedFore(m_uncheckedFore);
    grid->setColCheckedFore(m_checkedFore);
    grid->setShowMarks(m_showMarks);
    grid->setDoRedraw(true);
    grid->show();
}

void SwitchingTableView::loadTable()
{
    guardedVoid(QStringLiteral("pucSwitches.LoadTable"), [&](Steps &at) {
        at(10);
        const int n = m_ops.columnCount();
        m_grids.reserve(n);
        m_splitters.reserve(n);
        for (int k = 0; k < n; ++k) {
            at(20);
            // Column 0 has no limit. For k from 1, a grid and its limit control are created
            // together, which keeps both vectors the same length.
            if (k >= 1) {
                if (k >= int(m_grids.size())) {
                    m_grids.push_back(createGrid(k));
                    m_splitters.push_back(createSplitter(k));
                }
                at(30);
                LimitSplitter *limit = m_splitters[k];
                limit->setDoRedraw(false);
                limit->setTwipScale(m_scale);
                limit->setCaptionHeight(HeadHeight);
                limit->setDrawOffset(LimitControlMargin);
                limit->setMinCaptionLength(6);
                placeLimit(k);
                limit->setDoRedraw(true);
                limit->show();
            } else {
                m_grids.front()->hide();
            }
            at(40);
            setupGrid(m_grids[k], k);
        }
        // followTable compares against this to spot a split or merge.
        m_shownColumns = n;
        at(50);
        // Limit controls lie above the grids next to them.
        for (std::size_t k = 1; k < m_splitters.size(); ++k)
            m_splitters[k]->raise();
    });
}

void SwitchingTableView::rebuildColumns()
{
    const BusyPointerScope busy(m_busy ? *m_busy : nullBusyPointer());
    // m_ops already holds the new table, so the old controls are kept up to the new column count.
    unloadTable(columnCount());
    loadTable();
    placeFocusFrame();
    placeLiveOverlay();
}

void SwitchingTableView::placeColumn(int column)
{
    const Span span = gridSpan(column, m_ops.columnCount(), m_ops.lowerLimit(column),
                               m_ops.upperLimit(column), m_ops.metrics());
    const int left = m_scale.toPixelsX(span.left);
    // Both edges are converted and then subtracted, rather than converting the width, so each
    // column's right edge lands on the same pixel as the next column's left edge.
    m_grids[column]->setGeometry(left, m_scale.toPixelsY(HeadHeight),
                                 m_scale.toPixelsX(span.left + span.width) - left,
                                 m_scale.toPixelsY(m_ops.outputs() * RowHeight));
}

void SwitchingTableView::placeLimit(int limit)
{
    const Span span = limitSpan(m_ops.limitPosition(limit), m_ops.metrics());
    const int left = m_scale.toPixelsX(span.left);
    LimitSplitter *control = m_splitters[limit];
    control->setGeometry(left, 0, m_scale.toPixelsX(span.left + span.width) - left,
                         m_scale.toPixelsY(HeadHeight + m_ops.outputs() * RowHeight));
    // Limit k shows item k's upper value, which is also column k - 1's upper limit.
    control->setCaption(TableOperations::limitCaption(m_ops.table()->item(limit).rangeMaxTech()));
}

void SwitchingTableView::split(int column, int x)
{
    // Nothing is rebuilt here; followTable rebuilds when the document reports a table with a
    // different column count.
    m_document->editTable(UndoText::Split, [&](SwitchingTable &table) {
        return m_ops.split(table, column, x, true);
    });
}

void SwitchingTableView::splitAtValue()
{
    const TableMetrics &m = m_ops.metrics();
    double value = m.rangeMin;
    // The preview rounds the typed value through the twip grid, showing the value a split would
    // really get.
    LimitRequest request{m.rangeMin, m.rangeMax, m_ops.unit(), false, [this](double typed) {
                             const TableMetrics &metrics = m_ops.metrics();
                             return metrics.twipToTech(metrics.techToTwip(typed));
                         }};
    // Without an asker, or when the user cancels, nothing changes.
    if (!m_askValue || !m_askValue(request, value))
        return;
    int position = 0;
    m_document->editTable(UndoText::Split, [&](SwitchingTable &table) {
        return m_ops.splitAtValue(table, value, position);
    });
    // Centre the typed value, also when its column was too narrow to cut.
    scrollTo(centredScrollValue(position, m_outer->width(), m_scrollBar->maximum(), m));
}

void SwitchingTableView::merge(int column, bool toLeft)
{
    m_document->editTable(
        toLeft ? UndoText::MergeLeft : UndoText::MergeRight,
        [&](SwitchingTable &table) { return m_ops.merge(table, column, toLeft); });
}

void SwitchingTableView::scrollTo(int value)
{
    m_scrollBar->setValue(value);
}

void SwitchingTableView::checkGridChanged(int column, qint64 raw)
{
    guardedEvent(QStringLiteral("pucSwitches.CheckGrid_OnChange"), [&](Steps &at) {
        at(10);
        m_document->editTable(UndoText::Outputs, [&](SwitchingTable &table) {
            return m_ops.storePattern(table, column, Fixed4::fromRaw(raw).toInt32());
        });
        at(20);
        updateCellName();
    });
}

void SwitchingTableView::checkGridReleased(int column, int button, float x, float y)
{
    guardedEvent(QStringLiteral("pucSwitches.CheckGrid_MouseUp"), [&](Steps &at) {
        at(10);
        m_clickColumn = column;
        // x is stored for any button, so "split here" uses the last release point inside the grid.
        m_clickX = nearest(x);
        if (button != 2)
            return;
        at(30);
        // x and y are twips inside the grid; dividing by the scale gives the pixel point where the
        // menu pops up.
        const QPoint local(nearest(x / m_scale.x), nearest(y / m_scale.y));
        m_menu->popupFor(m_ops.menuState(column), m_grids[column]->mapToGlobal(local));
    });
}

void SwitchingTableView::splitterMoveRequested(int limit, int &shiftX)
{
    guardedEvent(QStringLiteral("pucSwitches.Splitter_MoveRequest"), [&](Steps &at) {
        at(10);
        moveLimitBy(limit, shiftX);
    });
}

bool SwitchingTableView::moveLimitBy(int limit, int &shift)
{
    // If the edit is refused, nothing is moved. Otherwise only this limit and its two neighbouring
    // columns are placed again.
    if (!m_document->editTable(UndoText::MoveLimit, [&](SwitchingTable &table) {
            return m_ops.moveLimit(table, limit, shift);
        }))
        return false;
    placeLimit(limit);
    placeColumn(limit - 1);
    placeColumn(limit);
    placeFocusFrame(); // the framed cell may be one of the two resized columns
    placeLiveOverlay();
    return true;
}

void SwitchingTableView::scrollBarScrolled(int value)
{
    guardedEvent(QStringLiteral("pucSwitches.ScrollBar_Scroll"), [&](Steps &at) {
        at(20);
        m_inner->move(-value, 0);
        Q_EMIT viewOffsetChanged();
        at(30);
        // During a drag, the edge labels count as settled only when the slider is back at the last
        // settled value.
        showViewRanges(value == m_lastSettled);
    });
}

void SwitchingTableView::scrollBarChanged(int value)
{
    guardedEvent(QStringLiteral("pucSwitches.ScrollBar_Change"), [&](Steps &at) {
        at(10);
        m_inner->move(-value, 0);
        Q_EMIT viewOffsetChanged();
        at(20);
        m_lastSettled = value;
        at(30);
        showViewRanges(true);
    });
}

void SwitchingTableView::showViewRanges(bool settled)
{
    guardedVoid(QStringLiteral("pucSwitches.ShowViewRanges"), [&](Steps &at) {
        at(10);
        // The inner area sits at minus the scroll value. For example, at 15 twips per pixel and
        // value 40, the left label reads 600 twips and the right label 600 plus viewWidth.
        const double innerLeft = m_inner->x() * m_scale.x;
        const QString unit = m_ops.unit();
        auto text = [&](double position) {
            return QLatin1Char(' ') + TableOperations::limitCaption(m_ops.twipToTech(position)) +
                   QLatin1Char(' ') + unit + QLatin1Char(' ');
        };
        at(20);
        m_edgeLabels->show(text(nearest(-innerLeft)), text(nearest(viewWidth() - innerLeft)),
                           settled);
    });
}

void SwitchingTableView::setColCheckedBack(const QColor &colour)
{
    // The colour is kept for grids set up later and applied at once to every existing grid, hidden
    // slot 0 included.
    m_checkedBack = colour;
    for (OutputCheckGrid *grid : m_grids)
        grid->setColCheckedBack(colour);
}

void SwitchingTableView::setColCheckedFore(const QColor &colour)
{
    m_checkedFore = colour;
    for (OutputCheckGrid *grid : m_grids)
        grid->setColCheckedFore(colour);
}

void SwitchingTableView::setColUncheckedBack(const QColor &colour)
{
    m_uncheckedBack = colour;
    for (OutputCheckGrid *grid : m_grids)
        grid->setColUncheckedBack(colour);
}

void SwitchingTableView::setColUncheckedFore(const QColor &colour)
{
    m_uncheckedFore = colour;
    for (OutputCheckGrid *grid : m_grids)
        grid->setColUncheckedFore(colour);
}

void SwitchingTableView::setShowMarks(bool show)
{
    m_showMarks = show;
    for (OutputCheckGrid *grid : m_grids)
        grid->setShowMarks(show);
}

void SwitchingTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only width changes are handled; updateSizes sets the height itself and re-enters this
    // handler with the same width.
    if (m_outer->width() != width()) {
        // The host gives the table more (or less) room: the visible part follows, and a range
        // zoomed out to the old width fills the new one.
        m_outer->resize(width(), m_outer->height());
        m_scrollBar->resize(width(), m_scrollBar->height());
        if (m_ops.table() && innerWidth() < nearest(width() * m_scale.x))
            zoomBy(1.0, 0);
        else if (m_ops.table())
            updateSizes();
    }
    reportResize();
}

void SwitchingTableView::reportResize()
{
    // Both resizeEvent and updateSizes call this, and the check keeps one size change from
    // emitting resized twice.
    if (size() == m_reportedSize)
        return;
    m_reportedSize = size();
    Q_EMIT resized();
}

} // namespace Vorlix
