#pragma once

// The frame "Parametry modulu": the lists of the module type (hwTypeCombo), the input range
// (rangeCombo) and the number of outputs (outputsCombo). The decisions (which types fit the chosen
// range and outputs, which list entries follow from a type, what a changed choice does to the
// project) are plain functions; ParameterLists carries them between the three lists and the
// project.
//
// Positions count from 0 in the lists and -1 means nothing selected; the catalogue tables count
// from 1 (position = index - 1).

#include "app/document/projectdocument.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QComboBox;

namespace Vorlix {

class Project;
struct HWDef;

// Marks of the module-type entries: bit 0x20 bold, bit 0x10 italic, the rest the palette colour
// (0 black, 8 grey).
constexpr int MarkBold = 0x20;
constexpr int MarkItalic = 0x10;
constexpr int MarkCompatible = 32;   // bold, black
constexpr int MarkIncompatible = 24; // italic, grey

// Which catalogue types fit the chosen range and outputs.
struct HWTypeMarks
{
    QList<int> marks;         // per type-list position
    int firstCompatible = -1; // the lowest compatible position, -1 when none fits
};

// With no range or no outputs chosen (-1) there is nothing to fit: every type is incompatible.
HWTypeMarks compatibleHWMarks(int rangePosition, int outputsPosition);

// The type-list position markCompatibleHW selects: the wanted one when given (0 or more), else
// the first compatible type, else position 0.
int typeListSelection(int wantedPosition, const HWTypeMarks &marks);

// The range and outputs positions that picking a type brings: the first entries with the type's
// range (unit not compared) and outputs. A list with nothing selected stays so, and so does the
// outputs list when the range list has no selection; a value without an entry keeps the list's
// position.
struct ListPositions
{
    int range = -1;
    int outputs = -1;
};
ListPositions positionsForHWType(int typePosition, const ListPositions &current);

// What the lists' choice of range and outputs does to the project.
enum class ProjectChange {
    None,        // nothing differs, or a list has no selection: the project stays as it is
    OutputsOnly, // the table stays, the editor shows the new number of output rows
    Range        // a new project over the new range
};
struct ParameterChoice
{
    ProjectChange change = ProjectChange::None;
    qint16 outputs = 0;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
};
ParameterChoice choiceFromLists(const Project &project, int rangePosition, int outputsPosition);

// Entry texts: "0 - 10 V" (numbers with the user's decimal separator) and "6".
QString rangeEntryText(const HWDef &range);
QString outputsEntryText(const HWDef &outputs);

// What the lists need from the window.
class IParameterListsHost
{
public:
    virtual ~IParameterListsHost() = default;
    // The current project: the lists show it, and a choice changes it.
    virtual ProjectDocument &document() = 0;
    // Starts a new project over the project's range (newProject): one column, default values.
    virtual void newProject() = 0;
};

class ParameterLists : public QObject
{
    Q_OBJECT

public:
    // The lists are the window's; the object connects their selection changes.
    ParameterLists(QComboBox *hwTypeCombo, QComboBox *rangeCombo, QComboBox *outputsCombo,
                   IParameterListsHost &host, QObject *parent = nullptr);

    // False while the program itself changes the lists: the click handlers then only copy the
    // type into the project (and a range change marks it modified).
    bool listsReady() const { return m_listsReady; }

    void initCombos();
    void setHWListCombo();
    void setRangesCombo();
    void setOutputsCombo();
    static int getRangeTableIndex(double minimum, double maximum, const QString &unit);
    static int getOutputsTableIndex(qint16 outputs);
    void setCombos();
    void onHWTypeClick();
    void markCompatibleHW(int position);
    void testConsistency();

    void hwTypeChosen();
    void rangeChosen();
    void outputsChosen();

    // The mark of a type-list entry (item data), for drawing and the tests.
    int typeMark(int position) const;

private:
    void paintClosedTypeList(bool anyCompatible);
    // A choice of the user's (lists ready) is one undoable step, named after its list, for all
    // that follows from it; the program's own changes of the lists belong to the step around them.
    std::optional<ProjectDocument::EditStep> userStep(const QString &text);

    QComboBox *m_hwTypeCombo;
    QComboBox *m_rangeCombo;
    QComboBox *m_outputsCombo;
    IParameterListsHost &m_host;
    bool m_listsReady = true;
};

} // namespace Vorlix
