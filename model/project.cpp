/*
 * Holds a project's switching table as a 1-based column list and converts values between the
 * project's range and the converter's fixed-point counts. Out-of-range indexes and an empty span
 * raise failures; the wrapped forms run the same work under a named guard with a fallback value.
 */
#include "model/project.h"

#include "model/failure.h"

#include <cmath>

namespace Vorlix {

void SwitchingTable::check(int index, int upper) const
{
    if (index < 1 || index > upper)
        raiseFailure(ErrNo::SubscriptOutOfRange);
}

TableColumn &SwitchingTable::item(int index)
{
    check(index, count());
    return m_columns[index - 1];
}

const TableColumn &SwitchingTable::item(int index) const
{
    check(index, count());
    return m_columns[index - 1];
}

void SwitchingTable::add(const TableColumn &column)
{
    m_columns.append(column);
}

void SwitchingTable::insert(int index, const TableColumn &column)
{
    // The upper bound is count() + 1, so a column may also be inserted just past the last one, at
    // the end.
    check(index, count() + 1);
    m_columns.insert(index - 1, column);
}

void SwitchingTable::remove(int index)
{
    check(index, count());
    m_columns.removeAt(index - 1);
}

qint32 Project::outputMask(int outputs)
{
    if (outputs <= 0)
        return 0;
    if (outputs >= 31)
        return 0x7fffffff;
    // Four outputs give 0b1111 = 15; from 31 up the mask is every positive bit, since shifting 1
    // by 31 would overflow qint32.
    return (qint32(1) << outputs) - 1;
}

Fixed4 Project::deviceValue(double value) const
{
    const double span = m_rangeMax - m_rangeMin;
    if (span == 0.0)
        raiseFailure(ErrNo::DivisionByZero);
    // The span is mapped onto the converter's full range: 10 bits over 0..5 gives 1023 / 5 = 204.6
    // counts per unit, so 2.5 becomes 511.5 before conversion.
    const double scale = (std::pow(2.0, m_adConvBits) - 1.0) / span;
    return Fixed4::fromDouble((value - m_rangeMin) * scale);
}

double Project::humanValue(Fixed4 value) const
{
    const double span = m_rangeMax - m_rangeMin;
    const double scale = (std::pow(2.0, m_adConvBits) - 1.0) / span;
    if (scale == 0.0 || !std::isfinite(scale))
        raiseFailure(ErrNo::DivisionByZero);
    return value.toDouble() / scale + m_rangeMin;
}

Fixed4 Project::toDeviceRange(double value) const
{
    return guarded(QStringLiteral("CHardware.GetDeviceCompRange"), Fixed4(), [&](Steps &at) {
        at(10);
        return deviceValue(value);
    });
}

double Project::toHumanRange(Fixed4 value) const
{
    return guarded(QStringLiteral("CHardware.GetHumanCompRange"), 0.0, [&](Steps &at) {
        at(10);
        return humanValue(value);
    });
}

quint8 Project::hystDc() const
{
    return deviceValue(m_hyst).toByte();
}

void Project::setHystDc(quint8 counts)
{
    const double volts = humanValue(Fixed4::fromInt(counts));
    // The counts are converted back to human units and kept to two decimals.
    m_hyst = roundHalfEven(volts * 100.0) / 100.0;
}

void Project::initTable()
{
    guardedVoid(QStringLiteral("CHardware.InitDataTable"), [&](Steps &at) {
        at(10);
        m_table.emplace();
    });
}

bool Project::addColumn(Fixed4 bits, double rangeMaxTech)
{
    return guarded(QStringLiteral("CHardware.AddToTable"), false, [&](Steps &at) {
        at(10);
        if (!m_table)
            return false;
        at(20);
        m_table->add(TableColumn(bits.toInt32(), rangeMaxTech));
        return true;
    });
}

bool Project::mergeSameColumns(SwitchingTable &table, qint16 outputs)
{
    bool merged = false;
    guardedVoid(QStringLiteral("CHardware.MergeSameTableData"), [&](Steps &at) {
        at(10);
        const qint32 mask = outputMask(outputs);
        at(20);
        // Walks from the second-to-last column down to the first, so removing column i never
        // shifts the columns still to be compared. Neighbours with equal masked bits drop the
        // earlier one, so three equal columns leave only the last.
        for (int i = table.count() - 1; i >= 1; --i) {
            at(30);
            if ((table.item(i).bits() & mask) == (table.item(i + 1).bits() & mask)) {
                at(40);
                table.remove(i);
                merged = true;
            }
        }
    });
    return merged;
}

} // namespace Vorlix
