#pragma once

// The editing rules of the switching table, without widgets: the layout of a project's table on
// the screen (the position in twips of every limit, and the value it was placed for), splitting,
// merging, moving a limit, storing a pattern, and the conditions of the context-menu entries. The
// table itself is the document's: an edit changes the table it is given (the document's, inside
// one of its undoable steps) and the layout beside it; following() tells whether the layout still
// shows a table the document changed on its own (undo, redo, a Write). Failures are reported under
// the view's labels ("pucSwitches.Split" ...).

#include "editor/tablegeometry.h"
#include "model/project.h"

#include <QList>

#include <QString>

namespace Vorlix {

class TableOperations
{
public:
    // The screen's horizontal twips per pixel (15 at 96 dpi); takes effect at the next bind().
    void setTwipsPerPixel(double twipsPerPixel) { m_metrics.twipsPerPixel = twipsPerPixel; }

    const TableMetrics &metrics() const { return m_metrics; }
    int outputs() const { return m_outputs; }
    const QString &unit() const { return m_unit; }
    // The bound project's table, or null while nothing is bound.
    const SwitchingTable *table() const { return m_project ? m_project->table() : nullptr; }
    int columnCount() const { return table() ? table()->count() : 0; }

    // Takes the quantities from the project and the catalogue, sets the inner width, binds to the
    // project (which must outlive the binding; its table must have a column) and places every
    // limit from its technical value. Returns whether the table is valid. Failures go to the
    // caller (the view's showDocument()).
    bool bind(const Project &project);
    void unbind() { m_project = nullptr; }
    // True while the layout shows the bound table: a column for each and every limit at the
    // position placed for its value (a change made through the edits below keeps it so).
    bool isFollowing() const;

    // Limit position R(k) (1-based; R(0) = 0) and the lower and upper limit of column c (0-based).
    int limitPosition(int k) const;
    int lowerLimit(int column) const { return limitPosition(column); }
    int upperLimit(int column) const { return limitPosition(column + 1); }
    int columnWidth(int column) const { return upperLimit(column) - lowerLimit(column); }

    // Cuts column `column` (0-based) at q twips. From a click, q is the x inside the column's
    // grid; otherwise it is the offset from the column's lower limit. Returns whether a column
    // was inserted (a column narrower than twice the minimum width is left alone).
    bool split(SwitchingTable &table, int column, int q, bool fromClick = true);
    // Cuts whichever column holds `value`; `position` gets the value's limit position (for
    // centring the view) even when the column was too narrow to cut.
    bool splitAtValue(SwitchingTable &table, double value, int &position);
    // Merges column `column` (0-based) with its left or right neighbour; the merged range keeps
    // the clicked column's pattern. Returns whether a column was removed.
    bool merge(SwitchingTable &table, int column, bool toLeft);
    // Moves limit k by shiftX twips as far as the minimum widths allow; shiftX is reduced to what
    // was applied (0 for a limit that does not exist). Returns whether the limit moved. Runs for
    // every mouse move of a drag; its failures go to the caller (the view's handler of
    // moveRequested).
    bool moveLimit(SwitchingTable &table, int k, int &shiftX);
    // The value limit k ends at when moved towards `value`: the nearest level it can reach, held
    // by the minimum widths of its neighbouring columns.
    double movedLimitValue(int k, double value) const;
    // Stores the whole new pattern of column `column` (0-based); returns whether it changed.
    // Failures go to the caller.
    bool storePattern(SwitchingTable &table, int column, qint32 bits);

    // Appends the bound table's columns to myTable with their exact (unsnapped) values.
    void getData(SwitchingTable &myTable) const;
    // Replaces the columns of `table` by copies of myTable's, placed from their values.
    void setData(SwitchingTable &table, const SwitchingTable &myTable);
    // Rescales every limit position to a new inner width; refused (false) when a column would end
    // up narrower than the minimum width, or the width is not positive.
    bool changeInnerWidth(int width);
    // The narrowest inner width from `target` up to the present one that changeInnerWidth
    // accepts; `target` itself when it is not narrower.
    int narrowestInnerWidth(int target) const;

    MenuState menuState(int column) const;
    // True when every column, placed freshly from its value, is at least the minimum width wide
    // and the limits strictly increase.
    bool isValidTable(const SwitchingTable &table) const;

    int techToTwip(double value) const;
    double twipToTech(double position) const;
    double twipToTechPrecise(double position) const;
    // The text of a limit value: three decimals with the user's decimal separator.
    static QString limitCaption(double value);

private:
    // The bound table; raises ErrNo::ObjectNotSet while nothing is bound.
    const SwitchingTable &boundTable() const;
    // `table` must be the bound one: the layout describes it.
    void checkBound(const SwitchingTable &table) const;
    void placeAll(const SwitchingTable &table);

    TableMetrics m_metrics;
    int m_outputs = 8;
    QString m_unit;
    const Project *m_project = nullptr;
    // Screen position of each column's right edge, twips: m_positions[i - 1] for column i, and
    // the upper limit it was placed for.
    QList<int> m_positions;
    QList<double> m_placedValues;
};

} // namespace Vorlix
