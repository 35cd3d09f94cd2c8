#include "editor/tableoperations.h"

#include "model/catalogue.h"
#include "model/failure.h"
#include "model/strings.h"

#include <cmath>
#include <vector>

namespace Vorlix {

void TableOperations::requireTable() const
{
    if (!m_table)
        Raise(ErrNo::ObjectNotSet);
}

bool TableOperations::Bind(CHardware &project)
{
    const double levels = std::pow(2.0, project.ADConvBits());
    m_metrics.levels = Nearest(levels);
    m_metrics.maxColumns = project.maxColumns();
    m_metrics.rangeMin = project.rangeMin();
    m_metrics.rangeMax = project.rangeMax();
    m_outputs = project.Outputs();
    m_unit = HWList()(project.HWType()).Unit;

    if (!project.DataTable())
        project.InitDataTable();
    if (!project.DataTable())
        Raise(ErrNo::ObjectNotSet);
    if (project.DataTable()->isEmpty())
        project.AddToTable(Fixed4(), project.rangeMax(), 0);

    m_metrics.innerWidth = m_metrics.maxControlWidth();

    m_table = project.DataTable();
    for (int i = 1; i <= m_table->count(); ++i) {
        CTableColumn &column = m_table->item(i);
        column.setRangeMax(Tech2Twip(column.rangeMaxTech()));
    }
    return TableValidityTest(*m_table);
}

int TableOperations::limitPosition(int k) const
{
    if (k == 0)
        return 0;
    requireTable();
    return m_table->item(k).rangeMax();
}

bool TableOperations::Split(int column, int q, bool fromClick)
{
    return guarded(QStringLiteral("pucSwitches.Split"), false, [&](Steps &at) {
        at(10);
        requireTable();
        const int n = m_table->count();
        if (column < 0 || column >= n)
            Raise(ErrNo::SubscriptOutOfRange);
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
        const int offset = ClampSplitOffset(q, width, m_metrics);
        at(50);
        const int position = left + offset;
        const qint32 bits = m_table->item(column + 1).bits();
        m_table->insert(column + 1, CTableColumn(bits, Twip2Tech(position), position));
        return true;
    });
}

bool TableOperations::SplitAtValue(double value, int &position)
{
    return guarded(QStringLiteral("pucSwitches.SplitAtValue"), false, [&](Steps &at) {
        at(10);
        requireTable();
        position = Tech2Twip(value);
        at(20);
        // The last column whose lower limit lies at or left of the position: a value on an
        // existing limit cuts the column above it.
        int column = 0;
        for (int c = 0; c < m_table->count(); ++c) {
            if (lowerLimit(c) <= position)
                column = c;
        }
        at(30);
        return Split(column, position - lowerLimit(column), false);
    });
}

bool TableOperations::Merge(int column, bool toLeft)
{
    return guarded(QStringLiteral("pucSwitches.Merge"), false, [&](Steps &at) {
        at(10);
        requireTable();
        const int n = m_table->count();
        if (n <= 1)
            return false;
        if (column < 0 || column >= n)
            Raise(ErrNo::SubscriptOutOfRange);
        at(20);
        if (column == 0)
            toLeft = false;
        if (column == n - 1)
            toLeft = true;
        at(30);
        const qint32 bits = m_table->item(column + 1).bits();
        if (toLeft) {
            at(40);
            m_table->remove(column);
        } else {
            at(50);
            m_table->remove(column + 1);
            m_table->item(column + 1).setBits(bits);
        }
        return true;
    });
}

bool TableOperations::MoveLimit(int k, int &shiftX)
{
    requireTable();
    if (k < 1 || k > m_table->count() - 1) {
        shiftX = 0;
        return false;
    }
    const int position = limitPosition(k);
    shiftX =
        ClampLimitShift(limitPosition(k - 1), position, limitPosition(k + 1), shiftX, m_metrics);
    if (shiftX == 0)
        return false;
    CTableColumn &column = m_table->item(k);
    column.setRangeMax(position + shiftX);
    column.setRangeMaxTech(Twip2Tech(position + shiftX));
    return true;
}

void TableOperations::StorePattern(int column, qint32 bits)
{
    requireTable();
    m_table->item(column + 1).setBits(bits);
}

void TableOperations::GetData(SwitchingTable &myTable) const
{
    guardedVoid(QStringLiteral("pucSwitches.GetData"), [&](Steps &at) {
        at(10);
        requireTable();
        for (int i = 1; i <= m_table->count(); ++i) {
            at(20);
            const CTableColumn &column = m_table->item(i);
            CTableColumn copy;
            copy.setRangeMaxTech(Twip2TechPrecise(column.rangeMax()));
            copy.setBits(column.bits());
            myTable.add(copy);
        }
    });
}

void TableOperations::SetData(const SwitchingTable &myTable)
{
    guardedVoid(QStringLiteral("pucSwitches.SetData"), [&](Steps &at) {
        at(10);
        requireTable();
        // Taken first: myTable may be the bound table itself.
        std::vector<CTableColumn> source;
        for (int i = 1; i <= myTable.count(); ++i)
            source.push_back(myTable.item(i));
        at(20);
        m_table->clear();
        for (const CTableColumn &column : source) {
            at(30);
            m_table->add(CTableColumn(column.bits(), column.rangeMaxTech(),
                                      Tech2Twip(column.rangeMaxTech())));
        }
    });
}

bool TableOperations::ChangeInnerWidth(int width)
{
    return guarded(QStringLiteral("pucSwitches.ChangeInnerWidth"), false, [&](Steps &at) {
        at(10);
        if (!m_table || width <= 0 || m_metrics.innerWidth <= 0)
            return false;
        at(20);
        std::vector<int> positions;
        int previous = 0;
        bool fits = true;
        for (int i = 1; i <= m_table->count(); ++i) {
            const int position =
                Nearest(double(m_table->item(i).rangeMax()) * width / m_metrics.innerWidth);
            fits = fits && position - previous >= m_metrics.minColumnWidth();
            positions.push_back(position);
            previous = position;
        }
        at(30);
        if (!fits)
            return false;
        at(40);
        for (int i = 1; i <= m_table->count(); ++i)
            m_table->item(i).setRangeMax(positions[i - 1]);
        m_metrics.innerWidth = width;
        return true;
    });
}

MenuState TableOperations::menuState(int column) const
{
    return ContextMenuState(column, columnCount(), columnWidth(column), m_metrics);
}

bool TableOperations::TableValidityTest(const SwitchingTable &table) const
{
    return guarded(QStringLiteral("pucSwitches.TableValidityTest"), false, [&](Steps &at) {
        at(10);
        bool valid = true;
        int previous = 0;
        for (int i = 1; i <= table.count(); ++i) {
            at(20);
            const int position = Tech2Twip(table.item(i).rangeMaxTech());
            if (position - previous < m_metrics.minColumnWidth() || previous >= position)
                valid = false;
            previous = position;
        }
        return valid;
    });
}

int TableOperations::Tech2Twip(double value) const
{
    return guarded(QStringLiteral("pucSwitches.Tech2Twip"), 0, [&](Steps &at) {
        at(10);
        return m_metrics.Tech2Twip(value);
    });
}

double TableOperations::Twip2Tech(double position) const
{
    return guarded(QStringLiteral("pucSwitches.Twip2Tech"), 0.0, [&](Steps &at) {
        at(10);
        return m_metrics.Twip2Tech(position);
    });
}

double TableOperations::Twip2TechPrecise(double position) const
{
    return guarded(QStringLiteral("pucSwitches.Twip2TechPrecise"), 0.0, [&](Steps &at) {
        at(10);
        return m_metrics.Twip2TechPrecise(position);
    });
}

QString TableOperations::SetCaption(double value)
{
    return guarded(QStringLiteral("pucSwitches.SetCaption"), QString(), [&](Steps &at) {
        at(10);
        QString text = QString::number(value, 'f', 3);
        at(20);
        return text.replace(QLatin1Char('.'), DecimalSeparator());
    });
}

} // namespace Vorlix
