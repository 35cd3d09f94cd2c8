#pragma once

// The module catalogue (HWList) and the two selection lists (RangeTable, OutputsTable), all
// 1-based and fixed in size. A project's HWType is an index into HWList.

#include <QList>
#include <QString>

namespace Vorlix {

struct HWDef
{
    QString Name;
    qint16 ADConvBits = 0;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    QString Unit;
    qint16 Outputs = 0;
    quint8 HasHyst = 0;
};

// A fixed-size 1-based list of HWDef; an index outside 1..upperBound() raises
// ErrNo::SubscriptOutOfRange.
class HWDefList
{
public:
    explicit HWDefList(int upperBound = 0)
        : m_entries(upperBound)
    {}

    int upperBound() const { return static_cast<int>(m_entries.size()); }
    const HWDef &operator()(int index) const;
    HWDef &operator()(int index);

private:
    QList<HWDef> m_entries;
};

// Fills the three lists with the catalogue (idempotent). The accessors fill them on first use.
void DefineHWList();

const HWDefList &HWList();
const HWDefList &RangeTable();
const HWDefList &OutputsTable();

// Catalogue index of a module-type code from an identity reply; codes outside 1..5 give 1.
int HWTypeFromModuleCode(int moduleCode);
// True for the codes modules report (1 to 5); any other names no module type.
bool IsKnownModuleCode(int moduleCode);

// Index of the matching selection entry; 0 when none matches.
int RangeTableIndex(double rangeMin, double rangeMax, const QString &unit);
int OutputsTableIndex(int outputs);

// True when catalogue entry hwType has the outputs of OutputsTable(outputsIndex) and the range
// and unit of RangeTable(rangeIndex). An index of 0 (nothing selected) is never compatible.
bool IsHWCompatible(int hwType, int rangeIndex, int outputsIndex);

} // namespace Vorlix
