// The frame "Parametry modulu": which types fit, what a choice changes in the project, and the
// three lists kept in step with the project and with each other.

#include "app/document/projectdocument.h"
#include "app/mainwindow/parameterlists.h"
#include "model/catalogue.h"
#include "model/project.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QTest>

#include <functional>
#include <memory>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Stands for the main window: the document, and counts of what the lists asked it to do.
class ListsHost : public IParameterListsHost
{
public:
    // Seeds the project with a table of two columns, at 1 and 2, reaching 5.0 and 10.0. The
    // counter is connected only after that edit, so setting up never counts as a show.
    ListsHost()
    {
        change([](Project &p) {
            p.initTable();
            p.addColumn(Fixed4::fromInt(1), 5.0);
            p.addColumn(Fixed4::fromInt(2), 10.0);
        });
        // The window shows the table again when the range or the outputs change.
        QObject::connect(&doc, &ProjectDocument::parametersChanged, [this] { ++shows; });
    }

    ProjectDocument &document() override { return doc; }
    // Does what the window does when a range change needs a fresh project. The table drops to one
    // column at zero that reaches the project's current range maximum, and the document ends
    // unmodified. rangeChangeStartsANewProject checks both the call count and the one-column
    // table.
    void newProject() override
    {
        ++newProjects;
        change([](Project &p) {
            p.table()->clear();
            p.addColumn(Fixed4(), p.rangeMax());
        });
        doc.setModified(false);
    }

    const Project &project() const { return doc.project(); }
    // Changes the project as a test's starting point.
    void change(const std::function<void(Project &)> &edit)
    {
        Project p = doc.project();
        edit(p);
        doc.replace(p);
    }

    // Declared before the counters but built before the constructor body runs, so the body can
    // already edit it and connect to it.
    ProjectDocument doc;
    int newProjects = 0;
    // Counts parametersChanged emissions; showProject resets it, so each test counts only what
    // happens after setup.
    int shows = 0;
};

// The three lists as the window has them, filled at start-up and showing the project.
struct Lists
{
    // The members are declared in the order fixture, host, then the three combo boxes, with lists
    // last. ParameterLists therefore gets a host and combo boxes that already exist. The lists are
    // filled first and then moved to a project of type 4 with 6 outputs.
    Lists()
        : lists(&type, &range, &outputs, host)
    {
        lists.initCombos();
        showProject(4, 6);
    }

    // Puts the project into a known state with range 0 to 10 and the given type and outputs, then
    // lets setCombos move the lists to it. Afterwards the modified flag and the show count are
    // cleared, so a test sees only what its own steps cause.
    void showProject(int hwType, int outputCount)
    {
        host.change([&](Project &p) {
            p.setHwType(static_cast<qint16>(hwType));
            p.setOutputs(static_cast<qint16>(outputCount));
            p.setRangeMin(0);
            p.setRangeMax(10);
        });
        lists.setCombos();
        host.doc.setModified(false);
        host.shows = 0;
    }

    // Reads the mark the lists keep for every entry of the type list, by position, to compare with
    // MarksFor.
    QList<int> marks() const
    {
        QList<int> result;
        for (int i = 0; i < type.count(); ++i)
            result.append(lists.typeMark(i));
        return result;
    }

    UiFixture fixture;
    ListsHost host;
    QComboBox type;
    QComboBox range;
    QComboBox outputs;
    // Declared last, so it is constructed after, and destroyed before, the combo boxes and host it
    // holds.
    ParameterLists lists;
};

// Builds the expected mark list: upperBound entries, all incompatible, with only the given
// positions compatible. For example, MarksFor({3, 6, 8}) marks those three positions as fitting,
// and MarksFor({}) marks nothing.
QList<int> MarksFor(const QList<int> &compatiblePositions)
{
    QList<int> marks(hwList().upperBound(), MarkIncompatible);
    for (int position : compatiblePositions)
        marks[position] = MarkCompatible;
    return marks;
}

} // namespace

// Covers the free functions that choose marks, selections and changes, then ParameterLists driven
// through real combo boxes.
class TestParameterLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each *_data slot supplies the rows for the test slot of the same name, which QTest runs once
    // per row.
    void compatibleMarks_data();
    void compatibleMarks();
    void typeListSelection_data();
    void typeListSelection();
    void positionsForType_data();
    void positionsForType();
    void choiceFromLists_data();
    void choiceFromLists();

    void startUpShowsTypeFourSixOutputs();
    void openedProjectKeepsItsType();
    void choosingEightOutputsSelectsTheFirstEightOutputType();
    void choosingAFourOutputTypeSelectsFour();
    void markWithWantedPositionKeepsIt();
    void outputsWithoutEntryLeaveNoSelectionAndChangeNothing();
    void choosingTheSameOutputsKeepsTheProject();
    void rangeChangeStartsANewProject();
    void programmaticChangesDoNotReact();
};

// Columns are a range position, an outputs position (0, 1 and 2 stand for 4, 6 and 8 outputs, as
// the row names show), the expected marks and the first compatible position. A position of -1 in
// either list means no selection: nothing fits and first is -1.
void TestParameterLists::compatibleMarks_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<int>("first");
    QTest::newRow("4 outputs") << 0 << 0 << MarksFor({2, 5, 7}) << 2;
    QTest::newRow("6 outputs") << 0 << 1 << MarksFor({3, 6, 8}) << 3;
    QTest::newRow("8 outputs") << 0 << 2 << MarksFor({0, 1, 4}) << 0;
    QTest::newRow("no outputs chosen") << 0 << -1 << MarksFor({}) << -1;
    QTest::newRow("no range chosen") << -1 << 1 << MarksFor({}) << -1;
}

void TestParameterLists::compatibleMarks()
{
    QFETCH(int, range);
    QFETCH(int, outputs);
    const HWTypeMarks marks = compatibleHWMarks(range, outputs);
    QTEST(marks.marks, "marks");
    QTEST(marks.firstCompatible, "first");
}

// When wanted is -1, the first compatible position is chosen, for example 2 for 4 outputs. A
// wanted position wins even when it does not fit. When nothing fits and nothing is wanted,
// position 0 is selected.
void TestParameterLists::typeListSelection_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("selected");
    QTest::newRow("first compatible") << -1 << 0 << 2;
    QTest::newRow("wanted though incompatible") << 6 << 0 << 6;
    QTest::newRow("nothing fits") << -1 << -1 << 0;
    QTest::newRow("wanted when nothing fits") << 5 << -1 << 5;
}

void TestParameterLists::typeListSelection()
{
    QFETCH(int, wanted);
    QFETCH(int, outputs);
    QTEST(Vorlix::typeListSelection(wanted, compatibleHWMarks(0, outputs)), "selected");
}

// Choosing a type moves the outputs list to that type's outputs: position 2 goes to outputs
// position 0 (4 outputs) and position 0 goes to 2 (8 outputs), matching the compatibleMarks rows.
// A list with no selection (-1) stays unselected, and the range position is passed through.
void TestParameterLists::positionsForType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("newRange");
    QTest::addColumn<int>("newOutputs");
    QTest::newRow("PX-24C") << 2 << 0 << 1 << 0 << 0;
    QTest::newRow("KL-28A") << 0 << 0 << 0 << 0 << 2;
    QTest::newRow("no outputs selected") << 0 << 0 << -1 << 0 << -1;
    QTest::newRow("no range selected") << 0 << -1 << 1 << -1 << 1;
}

void TestParameterLists::positionsForType()
{
    QFETCH(int, type);
    QFETCH(int, range);
    QFETCH(int, outputs);
    const ListPositions positions = positionsForHWType(type, {range, outputs});
    QTEST(positions.range, "newRange");
    QTEST(positions.outputs, "newOutputs");
}

// Compares the project's outputs and range maximum with what the lists show. Range position 0
// means a maximum of 10, and outputs position 1 means 6. A different maximum gives Range even when
// the outputs differ too. A different output count alone gives OutputsOnly, and any unselected
// list gives None.
void TestParameterLists::choiceFromLists_data()
{
    QTest::addColumn<int>("projectOutputs");
    QTest::addColumn<double>("projectMax");
    QTest::addColumn<int>("rangePosition");
    QTest::addColumn<int>("outputsPosition");
    QTest::addColumn<int>("change");
    QTest::newRow("same") << 6 << 10.0 << 0 << 1 << int(ProjectChange::None);
    QTest::newRow("outputs") << 6 << 10.0 << 0 << 2 << int(ProjectChange::OutputsOnly);
    QTest::newRow("range") << 6 << 5.0 << 0 << 1 << int(ProjectChange::Range);
    QTest::newRow("range and outputs") << 4 << 5.0 << 0 << 1 << int(ProjectChange::Range);
    QTest::newRow("no outputs selected") << 6 << 5.0 << 0 << -1 << int(ProjectChange::None);
    QTest::newRow("no range selected") << 4 << 10.0 << -1 << 1 << int(ProjectChange::None);
}

// Every row that expects a change uses range position 0, so the chosen maximum is always 10. The
// outputs table is read one-based, hence position + 1.
void TestParameterLists::choiceFromLists()
{
    QFETCH(int, projectOutputs);
    QFETCH(double, projectMax);
    QFETCH(int, rangePosition);
    QFETCH(int, outputsPosition);
    QFETCH(int, change);
    Project project;
    project.setOutputs(static_cast<qint16>(projectOutputs));
    project.setRangeMax(projectMax);
    const ParameterChoice choice = Vorlix::choiceFromLists(project, rangePosition, outputsPosition);
    QCOMPARE(int(choice.change), change);
    if (choice.change != ProjectChange::None) {
        QCOMPARE(choice.outputs, outputsTable()(outputsPosition + 1).Outputs);
        QCOMPARE(choice.rangeMax, 10.0);
    }
}

// Type list positions are one below the type number: position 3 shows type 4.
void TestParameterLists::startUpShowsTypeFourSixOutputs()
{
    Lists l;
    QCOMPARE(l.type.count(), 9);
    QCOMPARE(l.type.currentIndex(), 3);
    QCOMPARE(l.type.currentText(), hwList()(4).Name);
    QCOMPARE(l.range.currentText(), QStringLiteral("0 - 10 V"));
    QCOMPARE(l.outputs.currentText(), QStringLiteral("6"));
    QCOMPARE(l.marks(), MarksFor({3, 6, 8}));
    QCOMPARE(l.host.project().hwType(), qint16(4));

    // Drawn through the item roles: bold black for types that fit, italic grey for the rest.
    const QFont fits = l.type.itemData(3, Qt::FontRole).value<QFont>();
    // A fitting entry is bold, black and not italic.
    QVERIFY(fits.bold());
    QVERIFY(!fits.italic());
    QCOMPARE(l.type.itemData(3, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    const QFont misfit = l.type.itemData(0, Qt::FontRole).value<QFont>();
    QVERIFY(!misfit.bold());
    QVERIFY(misfit.italic());
    QCOMPARE(l.type.itemData(0, Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 128, 128));
    // The closed list: bold and black while something fits.
    QVERIFY(l.type.font().bold());
    QCOMPARE(l.type.palette().color(QPalette::ButtonText), QColor(Qt::black));
    QVERIFY(l.lists.listsReady());
    QVERIFY(!l.host.doc.isModified());
}

// Type 7 sits at position 6. Type 3, at position 2, does not fit 6 outputs (positions 3, 6 and 8
// do), yet it stays selected and the project keeps it.
void TestParameterLists::openedProjectKeepsItsType()
{
    Lists l;
    l.showProject(7, 6);
    QCOMPARE(l.type.currentIndex(), 6);
    QCOMPARE(l.host.project().hwType(), qint16(7));
    // A type that does not fit the project's outputs stays selected, drawn italic.
    l.showProject(3, 6);
    QCOMPARE(l.type.currentIndex(), 2);
    QCOMPARE(l.host.project().hwType(), qint16(3));
    QCOMPARE(l.lists.typeMark(2), MarkIncompatible);
    QCOMPARE(l.host.shows, 0);
}

// setCurrentIndex emits the same signal as a user's pick. The type list then jumps to the first
// 8-output position, 0, and the project takes type 1 with 8 outputs.
void TestParameterLists::choosingEightOutputsSelectsTheFirstEightOutputType()
{
    Lists l;
    const int columns = l.host.project().table()->count();
    l.outputs.setCurrentIndex(2); // as the user's pick
    QCOMPARE(l.type.currentIndex(), 0);
    QCOMPARE(l.marks(), MarksFor({0, 1, 4}));
    QCOMPARE(l.host.project().hwType(), qint16(1));
    QCOMPARE(l.host.project().outputs(), qint16(8));
    QVERIFY(l.host.doc.isModified());
    // Only the outputs changed: the table stays and the editor shows the new rows.
    QCOMPARE(l.host.project().table()->count(), columns);
    QCOMPARE(l.host.shows, 1);
    QCOMPARE(l.host.newProjects, 0);
}

// Picking position 5 moves the outputs list to 4 outputs, as positionsForHWType does. The project
// takes type 6, and the marks switch to the 4-output set.
void TestParameterLists::choosingAFourOutputTypeSelectsFour()
{
    Lists l;
    l.type.setCurrentIndex(5); // KL-24A
    QCOMPARE(l.outputs.currentText(), QStringLiteral("4"));
    QCOMPARE(l.type.currentIndex(), 5);
    QCOMPARE(l.host.project().hwType(), qint16(6));
    QCOMPARE(l.host.project().outputs(), qint16(4));
    QCOMPARE(l.marks(), MarksFor({2, 5, 7}));
    QVERIFY(l.host.doc.isModified());

    // Another type of the same outputs: the project takes the type and is modified.
    l.host.doc.setModified(false);
    l.type.setCurrentIndex(7); // MV-24B
    QCOMPARE(l.host.project().hwType(), qint16(8));
    QVERIFY(l.host.doc.isModified());
}

// With 4 outputs the first compatible position would be 2. Passing 6 keeps position 6 selected and
// sets project type 7. Passing -1 falls back to position 2.
void TestParameterLists::markWithWantedPositionKeepsIt()
{
    Lists l;
    l.outputs.setCurrentIndex(0);
    l.lists.markCompatibleHW(6);
    QCOMPARE(l.type.currentIndex(), 6);
    QCOMPARE(l.host.project().hwType(), qint16(7));
    QCOMPARE(l.marks(), MarksFor({2, 5, 7}));
    l.lists.markCompatibleHW(-1);
    QCOMPARE(l.type.currentIndex(), 2);
}

// No outputs entry is for 5, so the outputs list is left unselected, no type fits, and type 4
// stays at position 3.
void TestParameterLists::outputsWithoutEntryLeaveNoSelectionAndChangeNothing()
{
    Lists l;
    l.showProject(4, 5);
    QCOMPARE(l.outputs.currentIndex(), -1);
    QCOMPARE(l.type.currentIndex(), 3);
    QCOMPARE(l.marks(), MarksFor({}));
    // Nothing fits: the closed list is grey italic.
    QVERIFY(l.type.font().italic());
    QVERIFY(!l.type.font().bold());
    QCOMPARE(l.type.palette().color(QPalette::ButtonText), QColor(128, 128, 128));

    // Without a chosen number of outputs the project stays as it is.
    l.lists.testConsistency();
    QCOMPARE(l.host.project().outputs(), qint16(5));
    QVERIFY(!l.host.doc.isModified());
    QCOMPARE(l.host.shows, 0);
    // With nothing fitting and no wanted position, selection falls to 0, as in the "nothing fits"
    // row of typeListSelection.
    l.lists.markCompatibleHW(-1);
    QCOMPARE(l.type.currentIndex(), 0);
    QCOMPARE(l.host.project().outputs(), qint16(5));
}

// The lists already match the project, so the consistency check changes nothing.
void TestParameterLists::choosingTheSameOutputsKeepsTheProject()
{
    Lists l;
    l.lists.testConsistency();
    QVERIFY(!l.host.doc.isModified());
    QCOMPARE(l.host.shows, 0);
    QCOMPARE(l.host.newProjects, 0);
}

// The project's maximum of 5 against the list's 0 - 10 V gives a Range change. newProject runs
// once, and the project ends with the list's maximum of 10 and the host's one-column table.
void TestParameterLists::rangeChangeStartsANewProject()
{
    Lists l;
    l.host.change([](Project &p) { p.setRangeMax(5); });
    l.lists.testConsistency();
    QCOMPARE(l.host.newProjects, 1);
    QCOMPARE(l.host.project().rangeMax(), 10.0);
    QCOMPARE(l.host.project().table()->count(), 1);
}

// setCombos moves the lists to 8 outputs and type 2 (position 1). The index-changed signals this
// raises must not write back to the project or count a show.
void TestParameterLists::programmaticChangesDoNotReact()
{
    Lists l;
    // setCombos for a project of 8 outputs moves the lists without touching the project.
    l.host.change([](Project &p) {
        p.setOutputs(8);
        p.setHwType(2);
    });
    l.lists.setCombos();
    QCOMPARE(l.outputs.currentText(), QStringLiteral("8"));
    QCOMPARE(l.type.currentIndex(), 1);
    QVERIFY(!l.host.doc.isModified());
    QCOMPARE(l.host.shows, 0);
    QCOMPARE(l.marks(), MarksFor({0, 1, 4}));
}

// Widgets need a full QApplication.
QTEST_MAIN(TestParameterLists)
#include "tst_parameterlists.moc"
