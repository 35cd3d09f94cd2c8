/*
 * Keeps the three parameter lists (module type, range, outputs) consistent with the catalogue and
 * with the host's project. The free functions compute positions and marks without widgets.
 * ParameterLists fills the lists, marks which types fit the chosen range and outputs, and turns a
 * user's choice into project changes under one undo step. m_listsReady tells a user's selection
 * from one made by code: code-driven changes clear it for their duration with
 * QScopedValueRollback, so the handlers skip their follow-up work and open no step. List positions
 * are 0-based and catalogue rows 1-based, hence the ±1 throughout.
 */
#include "app/mainwindow/parameterlists.h"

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

// Prefix of the guard labels of this file's handlers, e.g. "frmMain.SetCombos".
const QString Module = QStringLiteral("frmMain.");

// The two colours of the 16-colour palette the marks use (index 8 grey, else black); under a dark
// palette its own text colours.
QColor paletteColour(int index, const QPalette &palette)
{
    if (isDarkPalette(palette))
        return index == 8 ? palette.color(QPalette::Disabled, QPalette::Text)
                          : palette.color(QPalette::Text);
    // Every index other than 8 gives black; 8 gives grey (128, 128, 128).
    return index == 8 ? QColor(128, 128, 128) : QColor(Qt::black);
}

int rowCount(const HWDefList &list)
{
    // Catalogue lists are 1-based, so the upper bound is also the number of rows.
    return list.upperBound();
}

// Sets the selection without the click handler seeing a change when it is already there (as a
// list does when its position is set to the one it has).
void select(QComboBox *list, int position)
{
    // An out-of-range position such as -2, or 5 in a three-entry list, clears the selection
    // instead; -1 is QComboBox's "nothing selected".
    if (position < -1 || position >= list->count())
        position = -1;
    list->setCurrentIndex(position);
}

// One entry per catalogue row, then the first entry selected.
void fillList(QComboBox *list, const HWDefList &rows,
              const std::function<QString(const HWDef &)> &text, Steps &at)
{
    // Appends to whatever the list already holds; rows 1 to upperBound become positions 0 to
    // upperBound-1.
    for (int i = 1; i <= rows.upperBound(); ++i)
        list->addItem(text(rows(i)));
    at(20);
    // This fires currentIndexChanged when the list had no selection before; the callers hold
    // m_listsReady false around it.
    select(list, 0);
}

} // namespace

HWTypeMarks compatibleHWMarks(int rangePosition, int outputsPosition)
{
    // The positions come in 0-based, while isHwCompatible takes 1-based range and outputs rows,
    // hence the +1 below.
    const int types = rowCount(hwList());
    HWTypeMarks result;
    // Every type starts incompatible; firstCompatible keeps its initial value when no type fits.
    result.marks = QList<int>(types, MarkIncompatible);
    // Walk downwards so that the lowest compatible position is the one kept.
    for (int g = types; g >= 1; --g) {
        if (isHwCompatible(g, rangePosition + 1, outputsPosition + 1)) {
            result.marks[g - 1] = MarkCompatible;
            // Example: with types 2 and 4 compatible, the walk sets 3 first, then 1, leaving
            // firstCompatible = 1.
            result.firstCompatible = g - 1;
        }
    }
    return result;
}

int typeListSelection(int wantedPosition, const HWTypeMarks &marks)
{
    // A requested position wins even if it is incompatible; -1 falls back to the first compatible
    // type, or to position 0 when none fits.
    if (wantedPosition >= 0)
        return wantedPosition;
    return marks.firstCompatible >= 0 ? marks.firstCompatible : 0;
}

ListPositions positionsForHWType(int typePosition, const ListPositions &current)
{
    ListPositions result = current;
    // With no range selected, or a type outside the catalogue, both positions stay as they are.
    if (current.range < 0 || typePosition < 0 || typePosition >= rowCount(hwList()))
        return result;
    const HWDef &type = hwList()(typePosition + 1);
    const HWDefList &ranges = rangeTable();
    for (int i = 1; i <= ranges.upperBound(); ++i) {
        // The first range row with the type's exact bounds wins; units are not compared, and no
        // match leaves the range position unchanged.
        if (ranges(i).rangeMin == type.rangeMin && ranges(i).rangeMax == type.rangeMax) {
            result.range = i - 1;
            break;
        }
    }
    // An empty outputs selection stays empty even if the range moved.
    if (current.outputs < 0)
        return result;
    // A 1-based row; a result of 0 or less keeps the current outputs position.
    const int outputs = outputsTableIndex(type.Outputs);
    if (outputs > 0)
        result.outputs = outputs - 1;
    return result;
}

ParameterChoice choiceFromLists(const Project &project, int rangePosition, int outputsPosition)
{
    ParameterChoice choice;
    // Any position outside its table returns the choice as default-constructed.
    if (rangePosition < 0 || rangePosition >= rowCount(rangeTable()) || outputsPosition < 0 ||
        outputsPosition >= rowCount(outputsTable()))
        return choice;
    const HWDef &range = rangeTable()(rangePosition + 1);
    choice.outputs = outputsTable()(outputsPosition + 1).Outputs;
    choice.rangeMin = range.rangeMin;
    choice.rangeMax = range.rangeMax;
    const bool outputsChanged = project.outputs() != choice.outputs;
    const bool rangeChanged =
        project.rangeMin() != choice.rangeMin || project.rangeMax() != choice.rangeMax;
    // A range change takes precedence: when both differ, change is Range, and testConsistency then
    // also starts a new project.
    if (rangeChanged)
        choice.change = ProjectChange::Range;
    else if (outputsChanged)
        choice.change = ProjectChange::OutputsOnly;
    return choice;
}

QString rangeEntryText(const HWDef &range)
{
    return numberText(range.rangeMin) + QStringLiteral(" - ") + numberText(range.rangeMax) +
           QLatin1Char(' ') + range.Unit;
}

QString outputsEntryText(const HWDef &outputs)
{
    return QString::number(outputs.Outputs);
}

ParameterLists::ParameterLists(QComboBox *hwTypeCombo, QComboBox *rangeCombo,
                               QComboBox *outputsCombo, IParameterListsHost &host, QObject *parent)
    : QObject(parent)
    , m_hwTypeCombo(hwTypeCombo)
    , m_rangeCombo(rangeCombo)
    , m_outputsCombo(outputsCombo)
    , m_host(host)
{
    // Read-only, so only catalogue entries can be picked.
    for (QComboBox *list : {m_hwTypeCombo, m_rangeCombo, m_outputsCombo})
        list->setEditable(false);
    // The handlers run on every index change, from code as well as from the user; m_listsReady is
    // what tells the two apart.
    connect(m_hwTypeCombo, &QComboBox::currentIndexChanged, this, &ParameterLists::hwTypeChosen);
    connect(m_rangeCombo, &QComboBox::currentIndexChanged, this, &ParameterLists::rangeChosen);
    connect(m_outputsCombo, &QComboBox::currentIndexChanged, this, &ParameterLists::outputsChosen);
}

void ParameterLists::initCombos()
{
    guardedVoid(Module + QStringLiteral("InitCombos"), [&](Steps &at) {
        at(10);
        // Runs before the fill calls, which read hwList().
        defineHwList();
        {
            // Filling selects position 0 in each list and fires the handlers; with m_listsReady
            // false, they skip marking and consistency checks and open no step. The flag returns
            // to its former value at the closing brace.
            const QScopedValueRollback<bool> busy(m_listsReady, false);
            at(20);
            setHWListCombo();
            at(30);
            setRangesCombo();
            at(40);
            setOutputsCombo();
        }
        at(50);
        // -1 lets the type list fall to the first type compatible with the freshly selected range
        // and outputs.
        markCompatibleHW(-1);
    });
}

void ParameterLists::setHWListCombo()
{
    guardedVoid(Module + QStringLiteral("SetHWListCombo"), [&](Steps &at) {
        at(10);
        // Plain names for now; markCompatibleHW rewrites each entry's text and styling.
        fillList(
            m_hwTypeCombo, hwList(), [](const HWDef &type) { return type.Name; }, at);
    });
}

void ParameterLists::setRangesCombo()
{
    guardedVoid(Module + QStringLiteral("SetRangesCombo"), [&](Steps &at) {
        at(10);
        fillList(m_rangeCombo, rangeTable(), rangeEntryText, at);
    });
}

void ParameterLists::setOutputsCombo()
{
    guardedVoid(Module + QStringLiteral("SetOutputsCombo"), [&](Steps &at) {
        at(10);
        fillList(m_outputsCombo, outputsTable(), outputsEntryText, at);
    });
}

int ParameterLists::getRangeTableIndex(double minimum, double maximum, const QString &unit)
{
    // The index is 1-based and callers subtract 1, so a 0 ends up as position -1 and select clears
    // the list.
    return guarded(Module + QStringLiteral("GetRangeTableIndex"), 0, [&](Steps &at) {
        at(10);
        return rangeTableIndex(minimum, maximum, unit);
    });
}

int ParameterLists::getOutputsTableIndex(qint16 outputs)
{
    return guarded(Module + QStringLiteral("GetOutputsTableIndex"), 0, [&](Steps &at) {
        at(10);
        return outputsTableIndex(outputs);
    });
}

void ParameterLists::setCombos()
{
    guardedVoid(Module + QStringLiteral("SetCombos"), [&](Steps &at) {
        at(10);
        // The project's values go into the lists in this order: outputs, range, type.
        const Project &project = m_host.document().project();
        const int type = project.hwType();
        {
            const QScopedValueRollback<bool> busy(m_listsReady, false);
            at(20);
            // Example: outputs at table row 3 selects position 2; a row of 0 gives -1 and clears
            // the list.
            select(m_outputsCombo, getOutputsTableIndex(project.outputs()) - 1);
            at(30);
            // A type outside the catalogue has no unit: no range entry can match it.
            const QString unit =
                type >= 1 && type <= hwList().upperBound() ? hwList()(type).Unit : QString();
            select(m_rangeCombo,
                   getRangeTableIndex(project.rangeMin(), project.rangeMax(), unit) - 1);
            at(40);
            // hwType is 1-based, so type 1 selects position 0. Inside the rollback, hwTypeChosen
            // takes the position back into the project without marking it modified.
            select(m_hwTypeCombo, type - 1);
        }
        at(50);
        // The project's type is passed through, so it stays selected even when it is not
        // compatible.
        markCompatibleHW(type - 1);
    });
}

void ParameterLists::onHWTypeClick()
{
    guardedVoid(Module + QStringLiteral("onHWTypeClick"), [&](Steps &at) {
        at(10);
        // Held for the whole handler, so the range and outputs selections below do not run those
        // lists' marking and consistency steps.
        const QScopedValueRollback<bool> busy(m_listsReady, false);
        at(20);
        // Range and outputs move to the rows matching the chosen type's bounds and output count,
        // where these are found.
        const ListPositions positions =
            positionsForHWType(m_hwTypeCombo->currentIndex(),
                               {m_rangeCombo->currentIndex(), m_outputsCombo->currentIndex()});
        at(30);
        select(m_rangeCombo, positions.range);
        at(40);
        select(m_outputsCombo, positions.outputs);
        at(50);
        // The current type is passed so that it stays selected after marking.
        markCompatibleHW(m_hwTypeCombo->currentIndex());
    });
}

void ParameterLists::markCompatibleHW(int position)
{
    guardedVoid(Module + QStringLiteral("MarkCompatibleHW"), [&](Steps &at) {
        at(10);
        const QScopedValueRollback<bool> busy(m_listsReady, false);
        // Until all three lists are filled there is nothing to mark.
        if (m_outputsCombo->count() == 0 || m_rangeCombo->count() == 0 ||
            m_hwTypeCombo->count() == 0)
            return;
        at(20);
        const HWTypeMarks marks =
            compatibleHWMarks(m_rangeCombo->currentIndex(), m_outputsCombo->currentIndex());
        const QFont base = m_hwTypeCombo->font();
        at(30);
        // Each row's text is reset to the catalogue name, and its mark is stored under
        // Qt::UserRole for typeMark.
        for (int g = static_cast<int>(marks.marks.size()); g >= 1; --g) {
            const int mark = marks.marks[g - 1];
            const int row = g - 1;
            m_hwTypeCombo->setItemText(row, hwList()(g).Name);
            QFont font = base;
            // The bold and italic bits set the font; the remaining bits pick the colour.
            font.setBold((mark & MarkBold) != 0);
            font.setItalic((mark & MarkItalic) != 0);
            m_hwTypeCombo->setItemData(row, mark, Qt::UserRole);
            m_hwTypeCombo->setItemData(
                row,
                (mark & MarkBold) != 0
                    ? QStringLiteral("%1: hodí se ke zvolenému rozsahu a počtu výstupů")
                          .arg(hwList()(g).Name)
                    : QStringLiteral("%1: nehodí se ke zvolenému rozsahu nebo počtu výstupů")
                          .arg(hwList()(g).Name),
                Qt::ToolTipRole);
            m_hwTypeCombo->setItemData(row, font, Qt::FontRole);
            // QApplication::palette(widget) gives the class palette, not the combo's own, which
            // paintClosedTypeList overwrites.
            m_hwTypeCombo->setItemData(row,
                                       QBrush(paletteColour(mark & ~(MarkBold | MarkItalic),
                                                            QApplication::palette(m_hwTypeCombo))),
                                       Qt::ForegroundRole);
        }
        at(40);
        // The closed list shows bold in the normal colour when any type fits, and italic grey when
        // none does.
        paintClosedTypeList(marks.firstCompatible >= 0);
        at(50);
        // m_listsReady is still false here, so hwTypeChosen only writes the position into the
        // project.
        select(m_hwTypeCombo, typeListSelection(position, marks));
    });
}

void ParameterLists::paintClosedTypeList(bool anyCompatible)
{
    // The widget's own font and palette style the closed list; the item roles above style the open
    // entries.
    QFont font = m_hwTypeCombo->font();
    font.setBold(anyCompatible);
    font.setItalic(!anyCompatible);
    m_hwTypeCombo->setFont(font);
    QPalette palette = m_hwTypeCombo->palette();
    const QColor colour =
        paletteColour(anyCompatible ? 0 : 8, QApplication::palette(m_hwTypeCombo));
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
        // The Disabled group is left alone, so a disabled list keeps the style's disabled colours.
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
    }
    m_hwTypeCombo->setPalette(palette);
}

void ParameterLists::testConsistency()
{
    guardedVoid(Module + QStringLiteral("TestConsistency"), [&](Steps &at) {
        at(10);
        ProjectDocument &document = m_host.document();
        const ParameterChoice choice = choiceFromLists(
            document.project(), m_rangeCombo->currentIndex(), m_outputsCombo->currentIndex());
        // Nothing differs: no parameters are set and the modified flag stays as it was.
        if (choice.change == ProjectChange::None)
            return;
        at(20);
        // The editor shows the table again with the new number of output rows.
        document.setParameters(choice.outputs, choice.rangeMin, choice.rangeMax);
        document.setModified(true);
        at(30);
        // Only a range change has the host start a new project; a change of outputs alone stops
        // after setParameters.
        if (choice.change == ProjectChange::Range)
            m_host.newProject();
    });
}

// Only a user's selection opens a step; selections made by code get none. The caller holds the
// step until its handler returns.
std::optional<ProjectDocument::EditStep> ParameterLists::userStep(const QString &text)
{
    // Built in place: a step cannot be moved.
    return m_listsReady
               ? std::optional<ProjectDocument::EditStep>(std::in_place, m_host.document(), text)
               : std::nullopt;
}

void ParameterLists::hwTypeChosen()
{
    guardedEvent(Module + QStringLiteral("cboHWType_Click"), [&](Steps &at) {
        at(10);
        // Read before onHWTypeClick, which clears m_listsReady while it runs. The step is made
        // before the cascade, so the cascade's changes fall inside it.
        const bool byUser = m_listsReady;
        // The lists following the type, the project following the lists: one step.
        const auto step = userStep(UndoText::HwType);
        if (byUser) {
            onHWTypeClick();
            at(20);
            testConsistency();
        }
        at(30);
        const int position = m_hwTypeCombo->currentIndex();
        if (position < 0)
            return; // no type to take over: the project keeps its own
        ProjectDocument &document = m_host.document();
        const qint16 type = static_cast<qint16>(position + 1);
        // The type is part of the project file: a choice of the user's is a change to save.
        const bool changedByUser = byUser && document.project().hwType() != type;
        // Runs on code-driven selections too, so filling or setting the type list also writes the
        // type into the project; only a user's different choice marks it modified.
        document.setHwType(type);
        if (changedByUser)
            document.setModified(true);
    });
}

void ParameterLists::rangeChosen()
{
    guardedEvent(Module + QStringLiteral("cboRange_Click"), [&](Steps &at) {
        at(10);
        const auto step = userStep(UndoText::Range);
        // Code-driven range selections skip marking and the consistency check.
        if (m_listsReady) {
            markCompatibleHW(-1);
            at(20);
            testConsistency();
        }
        at(30);
        // Reached for every range selection, code-driven ones included, so filling or re-selecting
        // the range list also marks the document modified.
        m_host.document().setModified(true);
    });
}

void ParameterLists::outputsChosen()
{
    guardedEvent(Module + QStringLiteral("cboOutputs_Click"), [&](Steps &at) {
        at(10);
        // Code-driven output selections change nothing, not even the modified flag.
        if (!m_listsReady)
            return;
        // The type list following the outputs is part of the step.
        const auto step = userStep(UndoText::OutputCount);
        markCompatibleHW(-1);
        at(20);
        testConsistency();
    });
}

int ParameterLists::typeMark(int position) const
{
    // Reads the mark that markCompatibleHW stored; a position without one gives 0.
    return m_hwTypeCombo->itemData(position, Qt::UserRole).toInt();
}

} // namespace Vorlix
