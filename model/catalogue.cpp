/*
 * Holds three 1-based lists: module types, input ranges and output counts. They are filled on the
 * first call to any of their accessors. defineHwList gives all nine types an 8-bit converter, a
 * range of 0 to 10 V and hysteresis, with their output counts; it makes one range entry and three
 * output counts. The index lookups give a 1-based position or 0 for no match. isHwCompatible
 * checks that a type's outputs and range match the chosen entries.
 */
#include "model/catalogue.h"

#include "model/failure.h"

namespace Vorlix {

namespace {

HWDefList g_hwList;
HWDefList g_rangeTable;
HWDefList g_outputsTable;
// Set as soon as the lists are created, before they are filled, so a failure later in defineHwList
// leaves them partly filled and ensureDefined does not fill them again.
bool g_defined = false;

void ensureDefined()
{
    if (!g_defined)
        defineHwList();
}

} // namespace

const HWDef &HWDefList::operator()(int index) const
{
    // Indices are 1-based: 0 and anything above upperBound raise SubscriptOutOfRange.
    if (index < 1 || index > upperBound())
        raiseFailure(ErrNo::SubscriptOutOfRange);
    return m_entries[index - 1];
}

HWDef &HWDefList::operator()(int index)
{
    if (index < 1 || index > upperBound())
        raiseFailure(ErrNo::SubscriptOutOfRange);
    return m_entries[index - 1];
}

void defineHwList()
{
    guardedVoid(QStringLiteral("frmMain.DefineHWList"), [&](Steps &at) {
        at(10);
        // The sizes match what follows: nine rows, one range and three output counts.
        g_hwList = HWDefList(9);
        g_rangeTable = HWDefList(1);
        g_outputsTable = HWDefList(3);
        g_defined = true;
        at(20);
        struct Row
        {
            const char *name;
            qint16 outputs;
        };
        static const Row rows[] = {{"KL-28A", 8}, {"MV-28B", 8}, {"PX-24C", 4},
                                   {"PX-26C", 6}, {"PX-28C", 8}, {"KL-24A", 4},
                                   {"KL-26A", 6}, {"MV-24B", 4}, {"MV-26B", 6}};
        int index = 1;
        for (const Row &row : rows) {
            at(30);
            HWDef &def = g_hwList(index++);
            def.Name = QString::fromLatin1(row.name);
            def.Outputs = row.outputs;
            def.ADConvBits = 8;
            def.rangeMin = 0.0;
            def.rangeMax = 10.0;
            def.Unit = QStringLiteral("V");
            def.HasHyst = 1;
        }
        at(40);
        g_rangeTable(1).rangeMin = 0.0;
        g_rangeTable(1).rangeMax = 10.0;
        g_rangeTable(1).Unit = QStringLiteral("V");
        at(50);
        g_outputsTable(1).Outputs = 4;
        g_outputsTable(2).Outputs = 6;
        g_outputsTable(3).Outputs = 8;
    });
}

const HWDefList &hwList()
{
    ensureDefined();
    return g_hwList;
}

const HWDefList &rangeTable()
{
    ensureDefined();
    return g_rangeTable;
}

const HWDefList &outputsTable()
{
    ensureDefined();
    return g_outputsTable;
}

int hwTypeFromModuleCode(int moduleCode)
{
    switch (moduleCode) {
    case 1:
        return 3; // PX-24C
    case 2:
        return 4; // PX-26C
    case 3:
        return 5; // PX-28C
    case 4:
        return 2; // MV-28B
    default:
        return 1; // KL-28A: code 5 and every unknown code
    }
}

int rangeTableIndex(double rangeMin, double rangeMax, const QString &unit)
{
    const HWDefList &ranges = rangeTable();
    for (int i = 1; i <= ranges.upperBound(); ++i) {
        const HWDef &entry = ranges(i);
        // Doubles and unit are compared exactly; only 0 to 10 V in "V" matches index 1, and
        // anything else gives 0.
        if (entry.rangeMin == rangeMin && entry.rangeMax == rangeMax && entry.Unit == unit)
            return i;
    }
    return 0;
}

int outputsTableIndex(int outputs)
{
    const HWDefList &counts = outputsTable();
    for (int i = 1; i <= counts.upperBound(); ++i) {
        if (counts(i).Outputs == outputs)
            return i;
    }
    return 0;
}

bool isHwCompatible(int hwType, int rangeIndex, int outputsIndex)
{
    const HWDefList &types = hwList();
    // Bounds are checked first, so the lookups below never raise, and a 0 from the index functions
    // gives false.
    if (hwType < 1 || hwType > types.upperBound() || rangeIndex < 1 ||
        rangeIndex > rangeTable().upperBound() || outputsIndex < 1 ||
        outputsIndex > outputsTable().upperBound())
        return false;
    const HWDef &type = types(hwType);
    const HWDef &range = rangeTable()(rangeIndex);
    // For example, type 3 (PX-24C, 4 outputs) with range 1 and outputs index 1 (4) is compatible;
    // with outputs index 3 (8) it is not.
    return type.Outputs == outputsTable()(outputsIndex).Outputs &&
           type.rangeMin == range.rangeMin && type.rangeMax == range.rangeMax &&
           type.Unit == range.Unit;
}

} // namespace Vorlix
