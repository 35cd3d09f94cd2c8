#pragma once

// Project: one configuration of a switching module, also the in-memory image of a connected
// module. A plain value: copying a project copies its switching table. TableColumn and
// SwitchingTable: the switching table. The file it came from and whether it was changed since
// belong to whoever holds the project (the window's document), not to the value.

#include "model/fixed4.h"

#include <QList>
#include <QString>

#include <optional>

namespace Vorlix {

// One range of the input: from the limit of the column before it up to rangeMaxTech, with the
// pattern of outputs that are on inside it (bit 0 = output 1).
class TableColumn
{
public:
    TableColumn() = default;
    TableColumn(qint32 bits, double rangeMaxTech)
        : m_bits(bits)
        , m_rangeMaxTech(rangeMaxTech)
    {}

    qint32 bits() const { return m_bits; }
    void setBits(qint32 bits) { m_bits = bits; }
    // Upper limit of the range, technical units.
    double rangeMaxTech() const { return m_rangeMaxTech; }
    void setRangeMaxTech(double value) { m_rangeMaxTech = value; }

    friend bool operator==(const TableColumn &, const TableColumn &) = default;

private:
    qint32 m_bits = 0;
    double m_rangeMaxTech = 0.0;
};

// The switching table: an ordered, 1-based list of columns, held by value.
class SwitchingTable
{
public:
    int count() const { return static_cast<int>(m_columns.size()); }
    bool isEmpty() const { return m_columns.isEmpty(); }

    // 1-based access; an index outside 1..count() raises ErrNo::SubscriptOutOfRange.
    TableColumn &item(int index);
    const TableColumn &item(int index) const;
    TableColumn &last() { return item(count()); }
    const TableColumn &last() const { return item(count()); }

    void add(const TableColumn &column);
    // Inserts so that the new column gets index `index` (1..count()+1).
    void insert(int index, const TableColumn &column);
    void remove(int index);
    void clear() { m_columns.clear(); }

    friend bool operator==(const SwitchingTable &, const SwitchingTable &) = default;

private:
    void check(int index, int upper) const;

    QList<TableColumn> m_columns;
};

class Project
{
public:
    // The switching table, or null while the project has none (a fresh project).
    SwitchingTable *table() { return m_table ? &*m_table : nullptr; }
    const SwitchingTable *table() const { return m_table ? &*m_table : nullptr; }
    void setTable(const SwitchingTable &table) { m_table = table; }
    // Gives the project an empty table, replacing the one it had.
    void initTable();

    qint16 adConvBits() const { return m_adConvBits; }
    void setAdConvBits(qint16 bits) { m_adConvBits = bits; }
    qint16 maxColumns() const { return m_maxColumns; }
    void setMaxColumns(qint16 columns) { m_maxColumns = columns; }
    qint16 outputs() const { return m_outputs; }
    void setOutputs(qint16 outputs) { m_outputs = outputs; }
    double rangeMin() const { return m_rangeMin; }
    void setRangeMin(double value) { m_rangeMin = value; }
    double rangeMax() const { return m_rangeMax; }
    void setRangeMax(double value) { m_rangeMax = value; }

    const QString &description() const { return m_description; }
    void setDescription(const QString &text) { m_description = text; }

    // The shown date and time of the last save ("dosud neuloženo" before the first).
    const QString &dateTimeText() const { return m_dateTime; }
    void setDateTimeText(const QString &text) { m_dateTime = text; }

    qint32 period() const { return m_period; }
    void setPeriod(qint32 ms) { m_period = ms; }
    qint32 gain() const { return m_gain; }
    void setGain(qint32 gain) { m_gain = gain; }
    qint32 zero() const { return m_zero; }
    void setZero(qint32 zero) { m_zero = zero; }
    double hyst() const { return m_hyst; }
    void setHyst(double hyst) { m_hyst = hyst; }

    quint8 version() const { return m_version; }
    quint8 subversion() const { return m_subversion; }
    qint16 hwType() const { return m_hwType; }
    void setHwType(qint16 type) { m_hwType = type; }

    // Set only when a module's identity reply is decoded.
    void setFirmware(quint8 version, quint8 subversion)
    {
        m_version = version;
        m_subversion = subversion;
    }
    quint8 rangeCode() const { return m_rangeCode; }
    void setRangeCode(quint8 code) { m_rangeCode = code; }

    // Hysteresis in device units; failures (overflow, a zero range) go to the caller.
    quint8 hystDc() const;
    void setHystDc(quint8 counts);

    // Appends a column; false when the project has no table.
    bool addColumn(Fixed4 bits, double rangeMaxTech);
    // Removes every column whose pattern (within `outputs`) equals its right neighbour's; true
    // when one was removed.
    static bool mergeSameColumns(SwitchingTable &table, qint16 outputs);

    // A value of the range on the device's scale and back; failures are reported.
    Fixed4 toDeviceRange(double value) const;
    double toHumanRange(Fixed4 value) const;
    // The same without a report: an overflow or an empty range is raised to the caller.
    Fixed4 deviceValue(double value) const;

    // The low `outputs` bits: the mask every comparison of patterns uses.
    static qint32 outputMask(int outputs);

    friend bool operator==(const Project &, const Project &) = default;

private:
    double humanValue(Fixed4 value) const;

    std::optional<SwitchingTable> m_table;
    qint16 m_adConvBits = 8;
    qint16 m_maxColumns = 48;
    qint16 m_outputs = 6;
    double m_rangeMin = 0.0;
    double m_rangeMax = 10.0;
    QString m_description;
    QString m_dateTime = QStringLiteral("dosud neuloženo");
    qint32 m_period = 4;
    qint32 m_gain = 0;
    qint32 m_zero = 0;
    double m_hyst = 0.0;
    quint8 m_version = 0;
    quint8 m_subversion = 0;
    qint16 m_hwType = 4;
    quint8 m_rangeCode = 0;
};

} // namespace Vorlix
