/*
 * Fills the three module parameter lists (hardware type, range, outputs) from the catalogue tables
 * and writes the user's choices into the project document. Catalogue rows run from 1 to upperBound
 * while list positions start at 0, which is why positions are shifted by one throughout.
 * m_listsReady tells the click handlers whether a selection change came from the user. Every
 * programmatic fill or selection rolls it back to false, so the handlers then skip the follow-up
 * work and open no undo step. The free functions compute marks, positions and parameter choices
 * without touching widgets, and the ParameterLists methods apply them to the lists.
 */
#include "app/parameterlists.h"

#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "editor/panelcolours.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/project.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QPalette>
#include <QScopedValueRollback>

#include <functional>
#include <optional>

namespace Vorlix {

namespace {

// Prefix of the guard labels, giving for example "frmMain.InitCombos".
const QString Module = QStringLiteral("frmMain.");

// The two colours of the 16-colour palette the marks use (index 8 grey, else black); under a dark
// palette its own text colours.
QColor PaletteColour(int index, const QPalette &palette)
{
    // Under a dark palette, index 8 maps to the disabled text colour and every other index maps to
    // the normal text colour, instead of the fixed grey and black.
    if (isDarkPalette(palette))
        return index == 8 ? palette.color(QPalette::Disabled, QPalette::Text)
                          : palette.color(QPalette::Text);
    return index == 8 ? QColor(128, 128, 128) : QColor(Qt::black);
}

int RowCount(const HWDefList &list)
{
    // The catalogue lists are walked from row 1 to upperBound, so the upper bound is also the
    // number of rows and of list entries.
    return list.upperBound();
}

// Sets the selection without the click handler seeing a change when it is already there (as a
// list does when its position is set to the one it has).
void Select(QComboBox *list, int position)
{
    // Any position outside the list becomes -1, which clears the selection. For example, a
    // position of 5 in a list of 5 entries becomes -1. QComboBox emits currentIndexChanged only
    // when the index actually changes.
    if (position < -1 || position >= list->count())
        position = -1;
    list->setCurrentIndex(position);
}

// One entry per catalogue row, then the first entry selected.
void fillList(QComboBox *list, const HWDefList &rows,
              const std::function<QString(const HWDef &)> &text, Steps &at)
{
    // Row i of the table becomes entry i-1 of the list.
    for (int i = 1; i <= rows.upperBound(); ++i)
        list->addItem(text(rows(i)));
    at(20);
    // For an empty table the list has no entries, so Select turns position 0 into -1.
    Select(list, 0);
}

} // namespace

HWTypeMarks CompatibleHWMarks(int rangePosition, int outputsPosition)
{
    const int types = RowCount(hwList());
    HWTypeMarks result;
    // Every type starts as incompatible, at index position, not table row.
    result.marks = QList<int>(types, MarkIncompatible);
    // Walk downwards so that the lowest compatible position is the one kept.
    for (int g = types; g >= 1; --g) {
        // List positions are 0-based, while isHwCompatible takes 1-based table rows.
        if (isHwCompatible(g, rangePosition + 1, outputsPosition + 1)) {
            result.marks[g - 1] = MarkCompatible;
            // Since g counts down, the last assignment is the lowest compatible position. For
            // example, if rows 2 and 4 are compatible, the result is 1. If no row matches,
            // firstCompatible keeps its default.
            result.firstCompatible = g - 1;
        }
    }
    return result;
}

int TypeListSelection(int wantedPosition, const HWTypeMarks &marks)
{
    // A requested position wins even when that type is incompatible. Only -1 lets the marks
    // choose: the first compatible type, otherwise position 0.
    if (wantedPosition >= 0)
        return wantedPosition;
    return marks.firstCompatible >= 0 ? marks.firstCompatible : 0;
}

ListPositions PositionsForHWType(int typePosition, const ListPositions &current)
{
    ListPositions result = current;
    // With no range selected, or with a type outside the catalogue, the current positions come
    // back unchanged.
    if (current.range < 0 || typePosition < 0 || typePosition >= RowCount(hwList()))
        return result;
    const HWDef &type = hwList()(typePosition + 1);
    const HWDefList &ranges = rangeTable();
    for (int i = 1; i <= ranges.upperBound(); ++i) {
        // Ranges match on exact minimum and maximum only, and the first match wins. Without a
        // match, the range position stays as it was.
        if (ranges(i).rangeMin == type.rangeMin && ranges(i).rangeMax == type.rangeMax) {
            result.range = i - 1;
            break;
        }
    }
    // The outputs position moves only when the outputs list has a selection.
    if (current.outputs < 0)
        return result;
    const int outputs = outputsTableIndex(type.Outputs);
    // A result above 0 is taken as a 1-based table row. Anything else leaves the outputs position
    // unchanged.
    if (outputs > 0)
        result.outputs = outputs - 1;
    return result;
}

ParameterChoice ChoiceFromLists(const Project &project, int rangePosition, int outputsPosition)
{
    ParameterChoice choice;
    // An invalid position on either list returns the default choice, which has no change set.
    if (rangePosition < 0 || rangePosition >= RowCount(rangeTable()) || outputsPosition < 0 ||
        outputsPosition >= RowCount(outputsTable()))
        return choice;
    const HWDef &range = rangeTable()(rangePosition + 1);
    choice.outputs = outputsTable()(outputsPosition + 1).Outputs;
    choice.rangeMin = range.rangeMin;
    choice.rangeMax = range.rangeMax;
    const bool outputsChanged = project.outputs() != choice.outputs;
    const bool rangeChanged =
        project.rangeMin() != choice.rangeMin || project.rangeMax() != choice.rangeMax;
    // A range change outranks an outputs change. When both differ, Range is reported, and
    // TestConsistency then also starts a new project.
    if (rangeChanged)
        choice.change = ProjectChange::Range;
    else if (outputsChanged)
        choice.change = ProjectChange::OutputsOnly;
    return choice;
}

QString RangeEntryText(const HWDef &range)
{
    // The text is the two bounds as numberText renders them, joined by " - ", followed by a space
    // and the unit.
    return numberText(range.rangeMin) + QStringLiteral(" - ") + numberText(range.rangeMax) +
           QLatin1Char(' ') + range.Unit;
}

QString OutputsEntryText(const HWDef &outputs)
{
    return QString::number(outputs.Outputs);
}

ParameterLists::ParameterLists(QComboBox *cboHWType, QComboBox *cboRange, QComboBox *cboOutputs,
                               IParameterListsHost &host, QObject *parent)
    : QObject(parent)
    , m_cboHWType(cboHWType)
    , m_cboRange(cboRange)
    , m_cboOutputs(cboOutputs)
    , m_host(host)
{
    // The lists are not editable, so only catalogue entries can be chosen.
    for (QComboBox *list : {m_cboHWType, m_cboRange, m_cboOutputs})
        list->setEditable(false);
    // currentIndexChanged also fires for programmatic changes. The handlers tell those apart
    // through m_listsReady.
    connect(m_cboHWType, &QComboBox::currentIndexChanged, this, &ParameterLists::cboHWType_Click);
    connect(m_cboRange, &QComboBox::currentIndexChanged, this, &ParameterLists::cboRange_Click);
    connect(m_cboOutputs, &QComboBox::currentIndexChanged, this, &ParameterLists::cboOutputs_Click);
}

void ParameterLists::InitCombos()
{
    guardedVoid(Module + QStringLiteral("InitCombos"), [&](Steps &at) {
        at(10);
        // This runs before the three lists are filled from the catalogue tables.
        defineHwList();
        {
            // The rollback restores the value held before, not true, so the initial Select(list,
            // 0) calls never count as user changes.
            const QScopedValueRollback<bool> busy(m_listsReady, false);
            at(20);
            SetHWListCombo();
            at(30);
            SetRangesCombo();
            at(40);
            SetOutputsCombo();
        }
        at(50);
        // -1 lets MarkCompatibleHW select the first compatible type for the default range and
        // outputs.
        MarkCompatibleHW(-1);
    });
}

void ParameterLists::SetHWListCombo()
{
    guardedVoid(Module + QStringLiteral("SetHWListCombo"), [&](Steps &at) {
        at(10);
        fillList(
            m_cboHWType, hwList(), [](const HWDef &type) { return type.Name; }, at);
    });
}

void ParameterLists::SetRangesCombo()
{
    guardedVoid(Module + QStringLiteral("SetRangesCombo"), [&](Steps &at) {
        at(10);
        fillList(m_cboRange, rangeTable(), RangeEntryText, at);
    });
}

void ParameterLists::SetOutputsCombo()
{
    guardedVoid(Module + QStringLiteral("SetOutputsCombo"), [&](Steps &at) {
        at(10);
        fillList(m_cboOutputs, outputsTable(), OutputsEntryText, at);
    });
}

int ParameterLists::GetRangeTableIndex(double minimum, double maximum, const QString &unit)
{
    // Callers subtract one, so a result of 0 becomes position -1, which means no selection.
    return guarded(Module + QStringLiteral("GetRangeTableIndex"), 0, [&](Steps &at) {
        at(10);
        return rangeTableIndex(minimum, maximum, unit);
    });
}

int ParameterLists::GetOutputsTableIndex(qint16 outputs)
{
    return guarded(Module + QStringLiteral("GetOutputsTableIndex"), 0, [&](Steps &at) {
        at(10);
        return outputsTableIndex(outputs);
    });
}

void ParameterLists::SetCombos()
{
    guardedVoid(Module + QStringLiteral("SetCombos"), [&](Steps &at) {
        at(10);
        const Project &project = m_host.document().project();
        const int type = project.hwType();
        {
            const QScopedValueRollback<bool> busy(m_listsReady, false);
            at(20);
            // The outputs and range lists are set before the type, because MarkCompatibleHW below
            // computes the marks from them.
            Select(m_cboOutputs, GetOutputsTableIndex(project.outputs()) - 1);
            at(30);
            // A type outside the catalogue has no unit: no range entry can match it.
            const QString unit =
                type >= 1 && type <= hwList().upperBound() ? hwList()(type).Unit : QString();
            Select(m_cboRange,
                   GetRangeTableIndex(project.rangeMin(), project.rangeMax(), unit) - 1);
            at(40);
            // The project stores the type as a 1-based table row.
            Select(m_cboHWType, type - 1);
        }
        at(50);
        // Passing the project's own position keeps that type selected even when the marks call it
        // incompatible.
        MarkCompatibleHW(type - 1);
    });
}

void ParameterLists::onHWTypeClick()
{
    guardedVoid(Module + QStringLiteral("onHWTypeClick"), [&](Steps &at) {
        at(10);
        // Moving the range and outputs lists here must not look like user choices to their
        // handlers.
        const QScopedValueRollback<bool> busy(m_listsReady, false);
        at(20);
        const ListPositions positions =
            PositionsForHWType(m_cboHWType->currentIndex(),
                               {m_cboRange->currentIndex(), m_cboOutputs->currentIndex()});
        at(30);
        Select(m_cboRange, positions.range);
        at(40);
        Select(m_cboOutputs, positions.outputs);
        at(50);
        // Passing the current type position keeps it selected while its marks are redrawn.
        MarkCompatibleHW(m_cboHWType->currentIndex());
    });
}

void ParameterLists::MarkCompatibleHW(int position)
{
    guardedVoid(Module + QStringLiteral("MarkCompatibleHW"), [&](Steps &at) {
        at(10);
        const QScopedValueRollback<bool> busy(m_listsReady, false);
        // The marks need all three lists filled. Before that, nothing is marked or selected.
        if (m_cboOutputs->count() == 0 || m_cboRange->count() == 0 || m_cboHWType->count() == 0)
            return;
        at(20);
        const HWTypeMarks marks =
            CompatibleHWMarks(m_cboRange->currentIndex(), m_cboOutputs->currentIndex());
        const QFont base = m_cboHWType->font();
        at(30);
        for (int g = static_cast<int>(marks.marks.size()); g >= 1; --g) {
            const int mark = marks.marks[g - 1];
            const int row = g - 1;
            m_cboHWType->setItemText(row, hwList()(g).Name);
            QFont font = base;
            // A mark combines the MarkBold and MarkItalic flags with a palette index in its other
            // bits, which PaletteColour receives after the flags are masked off.
            font.setBold((mark & MarkBold) != 0);
            font.setItalic((mark & MarkItalic) != 0);
            // The raw mark is stored under UserRole, where typeMark reads it back.
            m_cboHWType->setItemData(row, mark, Qt::UserRole);
            m_cboHWType->setItemData(
                row,
                (mark & MarkBold) != 0
                    ? QStringLiteral("%1: hodí se ke zvolenému rozsahu a počtu výstupů")
                          .arg(hwList()(g).Name)
                    : QStringLiteral("%1: nehodí se ke zvolenému rozsahu nebo počtu výstupů")
                          .arg(hwList()(g).Name),
                Qt::ToolTipRole);
            m_cboHWType->setItemData(row, font, Qt::FontRole);
            m_cboHWType->setItemData(row,
                                     QBrush(PaletteColour(mark & ~(MarkBold | MarkItalic),
                                                          QApplication::palette(m_cboHWType))),
                                     Qt::ForegroundRole);
        }
        at(40);
        // The closed list's own font and colour show whether any type fits: bold and black if one
        // does, italic and grey if none does.
        paintClosedTypeList(marks.firstCompatible >= 0);
        at(50);
        // This Select still runs inside the rollback, so cboHWType_Click sees it as programmatic.
        // It copies the type into the project without marking the document modified.
        Select(m_cboHWType, TypeListSelection(position, marks));
    });
}

void ParameterLists::paintClosedTypeList(bool anyCompatible)
{
    QFont font = m_cboHWType->font();
    font.setBold(anyCompatible);
    font.setItalic(!anyCompatible);
    m_cboHWType->setFont(font);
    QPalette palette = m_cboHWType->palette();
    const QColor colour = PaletteColour(anyCompatible ? 0 : 8, QApplication::palette(m_cboHWType));
    // Only the Active and Inactive groups are coloured, so the list's disabled look is left
    // unchanged.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
    }
    m_cboHWType->setPalette(palette);
}

void ParameterLists::TestConsistency()
{
    guardedVoid(Module + QStringLiteral("TestConsistency"), [&](Steps &at) {
        at(10);
        ProjectDocument &document = m_host.document();
        const ParameterChoice choice = ChoiceFromLists(
            document.project(), m_cboRange->currentIndex(), m_cboOutputs->currentIndex());
        // There is nothing to write when the lists agree with the project or a position is
        // invalid.
        if (choice.change == ProjectChange::None)
            return;
        at(20);
        // The editor shows the table again with the new number of output rows.
        document.setParameters(choice.outputs, choice.rangeMin, choice.rangeMax);
        document.setModified(true);
        at(30);
        // Only a range change rebuilds the project through the host. A change of outputs alone
        // keeps the project.
        if (choice.change == ProjectChange::Range)
            m_host.NewProject();
    });
}

// When the change is programmatic, no step is opened.
std::optional<ProjectDocument::EditStep> ParameterLists::userStep(const QString &text)
{
    // Built in place: a step cannot be moved.
    return m_listsReady
               ? std::optional<ProjectDocument::EditStep>(std::in_place, m_host.document(), text)
               : std::nullopt;
}

void ParameterLists::cboHWType_Click()
{
    guardedEvent(Module + QStringLiteral("cboHWType_Click"), [&](Steps &at) {
        at(10);
        // The flag is read once here. The rollbacks in the calls below restore it, but reading it
        // first makes the handler's decision independent of them.
        const bool byUser = m_listsReady;
        // The lists following the type, the project following the lists: one step.
        const auto step = userStep(UndoText::HwType);
        if (byUser) {
            onHWTypeClick();
            at(20);
            TestConsistency();
        }
        at(30);
        const int position = m_cboHWType->currentIndex();
        if (position < 0)
            return; // no type to take over: the project keeps its own
        ProjectDocument &document = m_host.document();
        // List position 0 is catalogue type 1.
        const qint16 type = static_cast<qint16>(position + 1);
        // The type is part of the project file: a choice of the user's is a change to save.
        const bool changedByUser = byUser && document.project().hwType() != type;
        document.setHwType(type);
        if (changedByUser)
            document.setModified(true);
    });
}

void ParameterLists::cboRange_Click()
{
    guardedEvent(Module + QStringLiteral("cboRange_Click"), [&](Steps &at) {
        at(10);
        const auto step = userStep(UndoText::Range);
        if (m_listsReady) {
            MarkCompatibleHW(-1);
            at(20);
            TestConsistency();
        }
        at(30);
        m_host.document().setModified(true);
    });
}

void ParameterLists::cboOutputs_Click()
{
    guardedEvent(Module + QStringLiteral("cboOutputs_Click"), [&](Steps &at) {
        at(10);
        // Programmatic changes of the outputs list are ignored entirely.
        if (!m_listsReady)
            return;
        // The type list following the outputs is part of the step.
        const auto step = userStep(UndoText::OutputCount);
        MarkCompatibleHW(-1);
        at(20);
        TestConsistency();
    });
}

int ParameterLists::typeMark(int position) const
{
    // A row without stored data yields 0, because an invalid QVariant converts to 0.
    return m_cboHWType->itemData(position, Qt::UserRole).toInt();
}

} // namespace Vorlix
