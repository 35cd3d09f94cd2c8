/*
 * Keeps a layout beside the bound project's table, one twip position and one placed value per
 * column, in step with the edits. Each edit changes the table it is given, then inserts, removes
 * or updates the layout entry at the matching index. Table items are 1-based and layout entries
 * 0-based, so column c is item c + 1 and its upper limit is m_positions[c]. The edits and
 * conversions run inside guarded() under the view's labels, marking steps with at(); bind,
 * moveLimit, movedLimitValue and storePattern leave failures to the caller.
 */
#include "editor/tableoperations.h"

#include "model/catalogue.h"
#include "model/failure.h"
#include "model/strings.h"

#include <cmath>

namespace Vorlix {

const SwitchingTable &TableOperations::boundTable() const
{
    if (!m_project || !m_project->table())
        raiseFailure(ErrNo::ObjectNotSet);
    return *m_project->table();
}

void TableOperations::checkBound(const SwitchingTable &table) const
{
    // Compared by address, so an equal copy of the bound table is refused too.
    if (&table != &boundTable())
        raiseFailure(ErrNo::InvalidCall);
}

void TableOperations::placeAll(const SwitchingTable &table)
{
    // Each value is stored beside its position so that isFollowing can detect changes made outside
    // these edits.
    m_positions.clear();
    m_placedValues.clear();
    for (int i = 1; i <= table.count(); ++i) {
        const double value = table.item(i).rangeMaxTech();
        m_positions.append(techToTwip(value));
        m_placedValues.append(value);
    }
}

bool TableOperations::isFollowing() const
{
    const SwitchingTable *shown = table();
    // Each edit here writes its new value into m_placedValues, so only outside changes break the
    // exact match.
    if (!shown || shown->count() != m_placedValues.size())
        return false;
    for (int i = 1; i <= shown->count(); ++i) {
        if (shown->item(i).rangeMaxTech() != m_placedValues.at(i - 1))
            return false;
    }
    return true;
}

bool TableOperations::bind(const Project &project)
{
    // 8 bits give 256 levels. The metrics are stored before the table check, so a refused project
    // still changes m_metrics while m_project keeps its old binding.
    const double levels = std::pow(2.0, project.adConvBits());
    m_metrics.levels = nearest(levels);
    m_metrics.maxColumns = project.maxColumns();
    m_metrics.rangeMin = project.rangeMin();
    m_metrics.rangeMax = project.rangeMax();
    m_outputs = project.outputs();
    m_unit = hwList()(project.hwType()).Unit;

    if (!project.table() || project.table()->isEmpty())
        raiseFailure(ErrNo::ObjectNotSet);

    // Uses whatever twipsPerPixel was set before this call.
    m_metrics.innerWidth = m_metrics.maxControlWidth();

    m_project = &project;
    const SwitchingTable &table = *project.table();
    // The table is bound and placed even when it is invalid; the result only reports validity.
    placeAll(table);
    return isValidTable(table);
}

int TableOperations::limitPosition(int k) const
{
    if (k == 0)
        return 0;
    // Without this check, QList::value would quietly give 0 for a missing position.
    boundTable().item(k); // raises for a limit that does not exist
    return m_positions.value(k - 1);
}

bool TableOperations::split(SwitchingTable &table, int column, int q, bool fromClick)
{
    return guarded(QStringLiteral("pucSwitches.Split"), false, [&](Steps &at) {
        at(10);
        checkBound(table);
        const int n = table.count();
        if (column < 0 || column >= n)
            raiseFailure(ErrNo::SubscriptOutOfRange);
        at(20);
        if (fromClick && column > 0)
            q += m_metrics.gapRight() + m_metrics.onePixel();
        at(30);
        const int left = lowerLimit(column);
        const int width = upperLimit(column) - left;
        // The module's image has room for maxColumns ranges only.
        if (width < 2 * m_metrics.minColumnWidth() || n >= m_metrics.maxColumns)
            return false;
        at(40);
        const int offset = clampSplitOffset(q, width, m_metrics);
        at(50);
        // With W 300 and a 15-twip pixel, a column from 3000 to 4000 clicked at grid x 200 gives q
        // 245. That is clamped to 315, so the cut lands at 3315.
        const int position = left + offset;
        const qint32 bits = table.item(column + 1).bits();
        const double value = twipToTech(position);
        // The new column goes in ahead of the cut one, with its pattern and the cut as its upper
        // limit, so the cut column becomes the right half. The value snaps to a level, while the
        // layout keeps the unsnapped position.
        table.insert(column + 1, TableColumn(bits, value));
        m_positions.insert(column, position);
        m_placedValues.insert(column, value);
        return true;
    });
}

bool TableOperations::splitAtValue(SwitchingTable &table, double value, int &position)
{
    return guarded(QStringLiteral("pucSwitches.SplitAtValue"), false, [&](Steps &at) {
        at(10);
        checkBound(table);
        // Set before anything can refuse, so the caller gets it even when no cut is made.
        position = techToTwip(value);
        at(20);
        // The last column whose lower limit lies at or left of the position: a value on an
        // existing limit cuts the column above it.
        int column = 0;
        // With limits at 1000 and 2000, position 2000 picks column 2, whose offset of 0 is then
        // clamped to W plus one pixel.
        for (int c = 0; c < table.count(); ++c) {
            if (lowerLimit(c) <= position)
                column = c;
        }
        at(30);
        return split(table, column, position - lowerLimit(column), false);
    });
}

bool TableOperations::merge(SwitchingTable &table, int column, bool toLeft)
{
    return guarded(QStringLiteral("pucSwitches.Merge"), false, [&](Steps &at) {
        at(10);
        checkBound(table);
        const int n = table.count();
        if (n <= 1)
            return false;
        if (column < 0 || column >= n)
            raiseFailure(ErrNo::SubscriptOutOfRange);
        at(20);
        // The first column can only merge right and the last only left, whatever toLeft asks.
        if (column == 0)
            toLeft = false;
        if (column == n - 1)
            toLeft = true;
        at(30);
        const qint32 bits = table.item(column + 1).bits();
        if (toLeft) {
            at(40);
            // Item column is the left neighbour, so the limit between the two goes and the clicked
            // column keeps its upper limit.
            table.remove(column);
            m_positions.removeAt(column - 1);
            m_placedValues.removeAt(column - 1);
        } else {
            at(50);
            // Removes the clicked column, so the right neighbour's upper limit survives. The
            // neighbour, now item column + 1, takes the saved pattern: merging B of A, B, C to the
            // right leaves A and a C with B's pattern.
            table.remove(column + 1);
            m_positions.removeAt(column);
            m_placedValues.removeAt(column);
            table.item(column + 1).setBits(bits);
        }
        return true;
    });
}

bool TableOperations::moveLimit(SwitchingTable &table, int k, int &shiftX)
{
    checkBound(table);
    // The last limit closes the range and cannot be moved.
    if (k < 1 || k > table.count() - 1) {
        shiftX = 0;
        return false;
    }
    const int position = limitPosition(k);
    shiftX =
        clampLimitShift(limitPosition(k - 1), position, limitPosition(k + 1), shiftX, m_metrics);
    if (shiftX == 0)
        return false;
    // The value snaps to a level, but the layout stores the unsnapped position.
    const double value = twipToTech(position + shiftX);
    table.item(k).setRangeMaxTech(value);
    m_positions[k - 1] = position + shiftX;
    m_placedValues[k - 1] = value;
    return true;
}

double TableOperations::movedLimitValue(int k, double value) const
{
    const int position = limitPosition(k);
    // The same clamp as moveLimit, with the requested value turned into a shift; nothing is
    // stored.
    const int shift = clampLimitShift(limitPosition(k - 1), position, limitPosition(k + 1),
                                      techToTwip(value) - position, m_metrics);
    return twipToTech(position + shift);
}

bool TableOperations::storePattern(SwitchingTable &table, int column, qint32 bits)
{
    checkBound(table);
    TableColumn &stored = table.item(column + 1);
    if (stored.bits() == bits)
        return false;
    stored.setBits(bits);
    return true;
}

void TableOperations::getData(SwitchingTable &myTable) const
{
    guardedVoid(QStringLiteral("pucSwitches.GetData"), [&](Steps &at) {
        at(10);
        const SwitchingTable &table = boundTable();
        for (int i = 1; i <= table.count(); ++i) {
            at(20);
            myTable.add(
                TableColumn(table.item(i).bits(), twipToTechPrecise(m_positions.value(i - 1))));
        }
    });
}

void TableOperations::setData(SwitchingTable &table, const SwitchingTable &myTable)
{
    guardedVoid(QStringLiteral("pucSwitches.SetData"), [&](Steps &at) {
        at(10);
        checkBound(table);
        // Taken first: myTable may be the bound table itself.
        const SwitchingTable source = myTable;
        at(20);
        table.clear();
        for (int i = 1; i <= source.count(); ++i) {
            at(30);
            table.add(source.item(i));
        }
        // Placing afresh also resets m_placedValues, so isFollowing holds again.
        placeAll(table);
    });
}

bool TableOperations::changeInnerWidth(int width)
{
    return guarded(QStringLiteral("pucSwitches.ChangeInnerWidth"), false, [&](Steps &at) {
        at(10);
        // A current width of 0 would divide by zero in the rescale.
        if (!table() || width <= 0 || m_metrics.innerWidth <= 0)
            return false;
        at(20);
        const QList<int> positions = rescaledPositions(m_positions, m_metrics.innerWidth, width);
        at(30);
        if (!columnsKeepWidth(positions, m_metrics.minColumnWidth()))
            return false;
        at(40);
        // Positions and width change only together; a refusal leaves both as they were.
        m_positions = positions;
        m_metrics.innerWidth = width;
        return true;
    });
}

int TableOperations::narrowestInnerWidth(int target) const
{
    return narrowestFittingWidth(m_positions, m_metrics.innerWidth, target,
                                 m_metrics.minColumnWidth());
}

MenuState TableOperations::menuState(int column) const
{
    return contextMenuState(column, columnCount(), columnWidth(column), m_metrics);
}

bool TableOperations::isValidTable(const SwitchingTable &table) const
{
    return guarded(QStringLiteral("pucSwitches.TableValidityTest"), false, [&](Steps &at) {
        at(10);
        bool valid = true;
        int previous = 0;
        for (int i = 1; i <= table.count(); ++i) {
            at(20);
            const int position = techToTwip(table.item(i).rangeMaxTech());
            // Positions here are computed afresh, not taken from the layout. With W 300, limits at
            // 300 and 550 fail because the second column is only 250 wide.
            if (position - previous < m_metrics.minColumnWidth() || previous >= position)
                valid = false;
            previous = position;
        }
        return valid;
    });
}

int TableOperations::techToTwip(double value) const
{
    return guarded(QStringLiteral("pucSwitches.Tech2Twip"), 0, [&](Steps &at) {
        at(10);
        return m_metrics.techToTwip(value);
    });
}

double TableOperations::twipToTech(double position) const
{
    return guarded(QStringLiteral("pucSwitches.Twip2Tech"), 0.0, [&](Steps &at) {
        at(10);
        return m_metrics.twipToTech(position);
    });
}

double TableOperations::twipToTechPrecise(double position) const
{
    return guarded(QStringLiteral("pucSwitches.Twip2TechPrecise"), 0.0, [&](Steps &at) {
        at(10);
        return m_metrics.twipToTechPrecise(position);
    });
}

QString TableOperations::limitCaption(double value)
{
    return guarded(QStringLiteral("pucSwitches.SetCaption"), QString(), [&](Steps &at) {
        at(10);
        QString text = QString::number(value, 'f', 3);
        at(20);
        // QString::number always writes a dot, so 12.5 becomes 12.500, which then shows as 12,500
        // with a comma separator.
        return text.replace(QLatin1Char('.'), decimalSeparator());
    });
}

} // namespace Vorlix
