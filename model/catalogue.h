#pragma once

// The module catalogue (hwList) and the two selection lists (rangeTable, outputsTable), all
// 1-based and fixed in size. A project's HWType is an index into hwList.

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
void defineHwList();

const HWDefList &hwList();
const HWDefList &rangeTable();
const HWDefList &outputsTable();

// Catalogue index of a module-type code from an identity reply; codes outside 1..5 give 1.
int hwTypeFromModuleCode(int moduleCode);

// Index of the matching selection entry; 0 when none matches.
int rangeTableIndex(double rangeMin, double rangeMax, const QString &unit);
int outputsTableIndex(int outputs);

// True when catalogue entry hwType has the outputs of outputsTable(outputsIndex) and the range
// and unit of rangeTable(rangeIndex). An index of 0 (nothing selected) is never compatible.
bool isHwCompatible(int hwType, int rangeIndex, int outputsIndex);

} // namespace Vorlix
