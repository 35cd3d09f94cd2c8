#pragma once

// CHardware: the project record (one configuration of a switching module), also used as the
// in-memory image of a connected module. CTableColumn and SwitchingTable: its switching table.

#include "model/fixed4.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace Vorlix {

class ProfileDocument;

// One range of the input: from the limit of the column before it up to rangeMaxTech, with the
// pattern of outputs that are on inside it (bit 0 = output 1).
class CTableColumn
{
public:
    CTableColumn() = default;
    CTableColumn(qint32 bits, double rangeMaxTech, qint32 rangeMax)
        : m_bits(bits)
        , m_rangeMax(rangeMax)
        , m_rangeMaxTech(rangeMaxTech)
    {
    }

    qint32 bits() const { return m_bits; }
    void setBits(qint32 bits) { m_bits = bits; }
    // Screen position (twips) of the column's right edge in the switching-table view.
    qint32 rangeMax() const { return m_rangeMax; }
    void setRangeMax(qint32 twips) { m_rangeMax = twips; }
    // Upper limit of the range, technical units.
    double rangeMaxTech() const { return m_rangeMaxTech; }
    void setRangeMaxTech(double value) { m_rangeMaxTech = value; }

private:
    qint32 m_bits = 0;
    qint32 m_rangeMax = 0;
    double m_rangeMaxTech = 0.0;
};

// The switching table: an ordered, 1-based list of columns. Columns are held by shared pointer so
// that a reference to a column stays valid while others are inserted or removed.
class SwitchingTable
{
public:
    using ColumnPtr = std::shared_ptr<CTableColumn>;

    int count() const { return static_cast<int>(m_columns.size()); }
    bool isEmpty() const { return m_columns.isEmpty(); }

    // 1-based access; an index outside 1..count() raises ErrNo::SubscriptOutOfRange.
    CTableColumn &item(int index);
    const CTableColumn &item(int index) const;
    ColumnPtr itemPtr(int index) const;
    CTableColumn &last() { return item(count()); }
    const CTableColumn &last() const { return item(count()); }

    void add(const CTableColumn &column);
    // Inserts so that the new column gets index `index` (1..count()+1).
    void insert(int index, const CTableColumn &column);
    void remove(int index);
    void clear() { m_columns.clear(); }

private:
    void check(int index, int upper) const;

    QList<ColumnPtr> m_columns;
};

using SwitchingTablePtr = std::shared_ptr<SwitchingTable>;

class CHardware : public QObject
{
    Q_OBJECT

public:
    explicit CHardware(QObject *parent = nullptr);

    // The switching table, shared by reference: setting it makes the record refer to that list;
    // the old list lives on as long as someone else holds it. Null while the record has none.
    const SwitchingTablePtr &DataTable() const { return m_dataTable; }
    void setDataTable(SwitchingTablePtr table) { m_dataTable = std::move(table); }

    qint16 ADConvBits() const { return m_adConvBits; }
    void setADConvBits(qint16 bits) { m_adConvBits = bits; }
    qint16 maxColumns() const { return m_maxColumns; }
    void setMaxColumns(qint16 columns) { m_maxColumns = columns; }
    qint16 Outputs() const { return m_outputs; }
    void setOutputs(qint16 outputs) { m_outputs = outputs; }
    double rangeMin() const { return m_rangeMin; }
    void setRangeMin(double value) { m_rangeMin = value; }
    double rangeMax() const { return m_rangeMax; }
    void setRangeMax(double value) { m_rangeMax = value; }

    const QString &Description() const { return m_description; }
    // Stores the text; the first change after a save marks the project modified.
    void setDescription(const QString &text);

    bool Updated() const { return m_updated; }
    // Stores the flag and always raises OnChange.
    void setUpdated(bool updated);

    const QString &DateTime() const { return m_dateTime; }
    void setDateTime(const QString &text) { m_dateTime = text; }
    const QString &Filename() const { return m_filename; }
    void setFilename(const QString &name) { m_filename = name; }

    qint32 Period() const { return m_period; }
    void setPeriod(qint32 ms) { m_period = ms; }
    qint32 Gain() const { return m_gain; }
    void setGain(qint32 gain) { m_gain = gain; }
    qint32 Zero() const { return m_zero; }
    void setZero(qint32 zero) { m_zero = zero; }
    double Hyst() const { return m_hyst; }
    void setHyst(double hyst) { m_hyst = hyst; }

    quint8 Version() const { return m_version; }
    quint8 Subversion() const { return m_subversion; }
    qint16 HWType() const { return m_hwType; }
    void setHWType(qint16 type) { m_hwType = type; }

    // Set only when a module's identity reply is decoded.
    void setFirmware(quint8 version, quint8 subversion)
    {
        m_version = version;
        m_subversion = subversion;
    }
    quint8 rangeCode() const { return m_rangeCode; }
    void setRangeCode(quint8 code) { m_rangeCode = code; }

    // Hysteresis in device units; failures (overflow, a zero range) go to the caller.
    quint8 HystDC() const;
    void setHystDC(quint8 counts);

    void InitDataTable();
    bool AddToTable(Fixed4 bits, double rangeMaxTech, qint32 rangeMax);
    bool MergeSameTableData(SwitchingTable &table, qint16 outputs);

    Fixed4 GetDeviceCompRange(double value) const;
    double GetHumanCompRange(Fixed4 value) const;

    // The low `outputs` bits: the mask every comparison of patterns uses.
    static qint32 OutputMask(int outputs);

    // Project files (projectfile.cpp). Save and Load neither set nor clear Updated.
    // Writes the project; false when there is no table or the file could not be written (the
    // failure is reported then). The old file is replaced whole or not at all.
    bool Save(const QString &fileName);
    // Results of Load.
    static constexpr qint16 LoadNotAProject = -1; // nothing in the record changed
    static constexpr qint16 LoadRepaired = 0;     // values had to be supplied or changed
    static constexpr qint16 LoadIntact = 1;       // loaded as stored
    qint16 Load(const QString &fileName);
    // The parts of Save and Load, each on its own keys of the file. LoadDescription is true when
    // every piece was present, LoadCalibData when nothing had to be repaired; SaveDateAndTime
    // returns the moment written, LoadDateAndTime the text for DateTime.
    void SaveDescription(const QString &fileName) const;
    bool LoadDescription(const QString &fileName);
    QDateTime SaveDateAndTime(const QString &fileName);
    QString LoadDateAndTime(const QString &fileName) const;
    bool SaveCalibData(const QString &fileName) const;
    bool LoadCalibData(const QString &fileName);

Q_SIGNALS:
    void OnChange();

private:
    void writeDescription(ProfileDocument &document) const;
    bool readDescription(const ProfileDocument &document);
    QDateTime writeDateAndTime(ProfileDocument &document) const;
    QString readDateAndTime(const ProfileDocument &document) const;
    void writeCalibData(ProfileDocument &document) const;
    bool readCalibData(const ProfileDocument &document);

    Fixed4 deviceValue(double value) const;
    double humanValue(Fixed4 value) const;

    SwitchingTablePtr m_dataTable;
    qint16 m_adConvBits = 8;
    qint16 m_maxColumns = 48;
    qint16 m_outputs = 6;
    double m_rangeMin = 0.0;
    double m_rangeMax = 10.0;
    QString m_description;
    bool m_updated = false;
    QString m_dateTime = QStringLiteral("dosud neuloženo");
    QString m_filename;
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
