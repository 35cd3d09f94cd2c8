#pragma once

// The editing rules of the switching table, without widgets: binding to a project's table,
// splitting, merging, moving a limit, storing a pattern, copying the table out and in, and the
// conditions of the context-menu entries. Every edit changes the bound project's table in place;
// the screen position (twips) of every limit lives here, beside the table. The view
// (pucSwitches) applies the results to its controls and raises the notifications. Failures are
// reported under the view's labels ("pucSwitches.Split" ...).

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
    // The bound project's table, or null before the first bind().
    const SwitchingTable *table() const { return m_project ? m_project->table() : nullptr; }
    int columnCount() const { return table() ? table()->count() : 0; }

    // Takes the quantities from the project and the catalogue, gives the project a table with at
    // least one column, sets the inner width, binds to the project (which must outlive the
    // binding) and places every limit from its technical value. Returns whether the table is
    // valid. Failures go to the caller (the view's showProject()).
    bool bind(Project &project);

    // Limit position R(k) (1-based; R(0) = 0) and the lower and upper limit of column c (0-based).
    int limitPosition(int k) const;
    int lowerLimit(int column) const { return limitPosition(column); }
    int upperLimit(int column) const { return limitPosition(column + 1); }
    int columnWidth(int column) const { return upperLimit(column) - lowerLimit(column); }

    // Cuts column `column` (0-based) at q twips. From a click, q is the x inside the column's
    // grid; otherwise it is the offset from the column's lower limit. Returns whether a column
    // was inserted (a column narrower than twice the minimum width is left alone).
    bool split(int column, int q, bool fromClick = true);
    // Cuts whichever column holds `value`; `position` gets the value's limit position (for
    // centring the view) even when the column was too narrow to cut.
    bool splitAtValue(double value, int &position);
    // Merges column `column` (0-based) with its left or right neighbour; the merged range keeps
    // the clicked column's pattern. Returns whether a column was removed.
    bool merge(int column, bool toLeft);
    // Moves limit k by shiftX twips as far as the minimum widths allow; shiftX is reduced to what
    // was applied (0 for a limit that does not exist). Returns whether the limit moved. Runs for
    // every mouse move of a drag; its failures go to the caller (the view's handler of
    // moveRequested).
    bool moveLimit(int k, int &shiftX);
    // The value limit k ends at when moved towards `value`: the nearest level it can reach, held
    // by the minimum widths of its neighbouring columns.
    double movedLimitValue(int k, double value) const;
    // Stores the whole new pattern of column `column` (0-based); failures go to the caller.
    void storePattern(int column, qint32 bits);

    // Appends the bound table's columns to myTable with their exact (unsnapped) values.
    void getData(SwitchingTable &myTable) const;
    // Replaces the bound table's columns by copies of myTable's, placed from their values.
    void setData(const SwitchingTable &myTable);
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
    // The bound table; raises ErrNo::ObjectNotSet before the first bind().
    SwitchingTable &boundTable() const;

    TableMetrics m_metrics;
    int m_outputs = 8;
    QString m_unit;
    Project *m_project = nullptr;
    // Screen position of each column's right edge, twips: m_positions[i - 1] for column i.
    QList<int> m_positions;
};

} // namespace Vorlix
