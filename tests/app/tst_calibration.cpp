// The calibration dialog: its key filters, the cleaning of the fields when they are left, OK,
// Storno, and "&Zapsat" through the module's calibration write.

#include "app/dialogs/calibrationdialog.h"
#include "app/dialogs/calibrationfields.h"
#include "app/document/projectdocument.h"
#include "app/document/sessiondocument.h"
#include "device/flows/calibrationcommand.h"
#include "device/session/modulesession.h"
#include "fakeserialport.h"
#include "model/strings.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

// Registers the enum with QMetaType so that data-driven tests can put it in QTest columns and
// QFETCH can read it back.
Q_DECLARE_METATYPE(Vorlix::CalibrationField)

namespace {

// Short names for the four fields, used in data rows and in dialog.field lookups.
const CalibrationField Period = CalibrationField::Period;
const CalibrationField Zero = CalibrationField::Zero;
const CalibrationField Gain = CalibrationField::Gain;
const CalibrationField Hyst = CalibrationField::Hyst;

// Types into a field as the user does: focus, the keys, then Tab to the next control.
void TypeAndLeave(QLineEdit *field, const QString &keys, bool selectAll = true)
{
    // Tab focus is what a user produces by tabbing in. processEvents lets the focus-in handling
    // run before any key arrives, so the field has recorded its entry value.
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // selectAll makes the typed keys replace the old text. Pass false to type onto the existing
    // text instead.
    if (selectAll)
        field->selectAll();
    QTest::keyClicks(field, keys);
    // Tab moves the focus away, and that is when the field is cleaned and clamped. The last
    // processEvents lets that handling finish before the caller reads the text.
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
}

// The window's side of the dialog: the current project's document and the module session of the
// port, on what the test installed.
struct CalibrationHost
{
    // Runs applySessionResults on the session and document once, before any test opens a dialog.
    CalibrationHost() { applySessionResults(session, document); }

    // document is declared before session, so it is built first and destroyed last. The session's
    // lambdas read it through this on every call, so they always see the current project and file
    // name. The third lambda hands the session a fresh TestContext each time.
    ProjectDocument document;
    ModuleSession session{{[this]() -> const Project & { return document.project(); },
                           [this] { return document.fileName(); }},
                          [] { return TestContext(); }};

    // The current project, set up before a dialog opens.
    Project *current() { return const_cast<Project *>(&document.project()); }
};

} // namespace

class TestCalibration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void allowedCharacters_data();
    void allowedCharacters();
    void validatedText_data();
    void validatedText();

    void opensWithTheProjectsValues();
    void typedValuesArePulledIntoRange_data();
    void typedValuesArePulledIntoRange();
    void filteredKeysNeverReachTheField();
    void emptiedFieldBringsBackItsValue();
    void okStoresAndMarksModifiedEvenUnchanged();
    void accessKeyOkTakesTheFieldBeingEdited();
    void stornoKeepsTheProject();
    void writeCancelledKeepsTheDialogOpen();
    void writeWithoutModuleKeepsValuesAndDialog();
    void writeIntoTheModuleStoresAndCloses();

private:
    void showDialog(CalibrationDialog &dialog);
};

void TestCalibration::initTestCase()
{
    // Every test here runs with a comma as the decimal separator, which is why the expected Hyst
    // texts read like 0,50. cleanupTestCase puts the point back afterwards.
    setDecimalSeparator(QStringLiteral(","));
}

void TestCalibration::cleanupTestCase()
{
    setDecimalSeparator(QStringLiteral("."));
}

// Each row gives a field, one typed character, and whether the key filter lets it through.
// Character 8 is backspace, allowed as editing. Period takes digits only, Zero also takes a sign,
// and Hyst takes either separator but no sign or blank.
void TestCalibration::allowedCharacters_data()
{
    QTest::addColumn<CalibrationField>("field");
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("allowed");
    const QString backspace(QChar(8));
    QTest::newRow("period digit") << Period << "7" << true;
    QTest::newRow("period backspace") << Period << backspace << true;
    QTest::newRow("period minus") << Period << "-" << false;
    QTest::newRow("period point") << Period << "." << false;
    QTest::newRow("zero minus") << Zero << "-" << true;
    QTest::newRow("zero plus") << Zero << "+" << true;
    QTest::newRow("zero comma") << Zero << "," << false;
    QTest::newRow("gain letter") << Gain << "e" << false;
    QTest::newRow("gain backspace") << Gain << backspace << true;
    QTest::newRow("hyst point") << Hyst << "." << true;
    QTest::newRow("hyst comma") << Hyst << "," << true;
    QTest::newRow("hyst minus") << Hyst << "-" << false;
    QTest::newRow("hyst blank") << Hyst << " " << false;
}

void TestCalibration::allowedCharacters()
{
    QFETCH(CalibrationField, field);
    QFETCH(QString, character);
    // QTEST compares the result against the named column of the current row.
    QTEST(isCharAllowed(field, character), "allowed");
}

// remembered is the field's text from when it got the focus. An empty text or a bare sign falls
// back to it; anything else is clamped into range. For example, Period 2000 becomes 1023 and 2
// becomes 4. Hyst 7 becomes 3,00, and ',5' becomes 0,50. Hyst is always shown with two decimals,
// and a typed point turns into the comma.
void TestCalibration::validatedText_data()
{
    QTest::addColumn<CalibrationField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("shown");
    QTest::newRow("period above") << Period << "2000"
                                  << "20"
                                  << "1023";
    QTest::newRow("period below") << Period << "2"
                                  << "20"
                                  << "4";
    QTest::newRow("period empty") << Period << ""
                                  << "20"
                                  << "20";
    QTest::newRow("zero negative") << Zero << "-150"
                                   << "0"
                                   << "-100";
    QTest::newRow("zero plus sign") << Zero << "+7"
                                    << "0"
                                    << "7";
    QTest::newRow("zero sign only") << Zero << "-"
                                    << "12"
                                    << "12";
    QTest::newRow("gain above") << Gain << "101"
                                << "0"
                                << "100";
    QTest::newRow("hyst zero") << Hyst << "0"
                               << "1"
                               << "0,00";
    QTest::newRow("hyst above") << Hyst << "7"
                                << "1"
                                << "3,00";
    QTest::newRow("hyst fraction") << Hyst << ",5"
                                   << "1"
                                   << "0,50";
    QTest::newRow("hyst point") << Hyst << "1.25"
                                << "1"
                                << "1,25";
    QTest::newRow("hyst empty") << Hyst << ""
                                << "0,12"
                                << "0,12";
}

void TestCalibration::validatedText()
{
    QFETCH(CalibrationField, field);
    QFETCH(QString, typed);
    QFETCH(QString, remembered);
    QTEST(validatedFieldText(field, typed, remembered), "shown");
}

// Shows, waits for exposure and activates the dialog, so that focus changes and key clicks land in
// it. A failing QVERIFY here returns only from this helper, not from the calling test.
void TestCalibration::showDialog(CalibrationDialog &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QApplication::processEvents();
}

// The fields are filled from the project when the dialog is constructed, before show. The second
// dialog reads a stored period of 5000 and must show it clamped to 1023.
void TestCalibration::opensWithTheProjectsValues()
{
    UiFixture fixture;
    CalibrationHost host;
    host.current()->setPeriod(20);
    host.current()->setZero(-3);
    host.current()->setGain(5);
    host.current()->setHyst(0.12);
    CalibrationDialog dialog(host.session, host.document, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Kalibrace"));
    QCOMPARE(dialog.field(Period)->text(), QStringLiteral("20"));
    QCOMPARE(dialog.field(Zero)->text(), QStringLiteral("-3"));
    QCOMPARE(dialog.field(Gain)->text(), QStringLiteral("5"));
    QCOMPARE(dialog.field(Hyst)->text(), QStringLiteral("0,12"));
    QCOMPARE(dialog.unitLabel()->text(), QStringLiteral("V"));
    QCOMPARE(dialog.writeButton()->text(), QStringLiteral("&Zapsat"));
    QCOMPARE(dialog.updateButton()->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("&Storno"));

    // A value outside its range from a damaged project is shown within it.
    host.current()->setPeriod(5000);
    host.current()->setHyst(0);
    CalibrationDialog second(host.session, host.document, nullptr);
    QCOMPARE(second.field(Period)->text(), QStringLiteral("1023"));
    QCOMPARE(second.field(Hyst)->text(), QStringLiteral("0,00"));
}

void TestCalibration::typedValuesArePulledIntoRange_data()
{
    QTest::addColumn<CalibrationField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("period 2000") << Period << "2000"
                                 << "1023";
    QTest::newRow("period 2") << Period << "2"
                              << "4";
    QTest::newRow("gain -250") << Gain << "-250"
                               << "-100";
    QTest::newRow("hyst 4") << Hyst << "4"
                            << "3,00";
    QTest::newRow("hyst .5") << Hyst << ".5"
                             << "0,50";
}

// Only Period is set beforehand; the other fields keep the project's defaults. Each row types into
// one field and reads back its text after Tab.
void TestCalibration::typedValuesArePulledIntoRange()
{
    QFETCH(CalibrationField, field);
    QFETCH(QString, typed);
    UiFixture fixture;
    CalibrationHost host;
    host.current()->setPeriod(20);
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    TypeAndLeave(dialog.field(field), typed);
    QTEST(dialog.field(field)->text(), "shown");
}

// No Tab is sent, so only the key filter is checked. From '1a-2.,3', only digits reach Period,
// giving 123, and backspace still edits. In Zero the minus passes while x and the comma are
// dropped, giving -4.
void TestCalibration::filteredKeysNeverReachTheField()
{
    UiFixture fixture;
    CalibrationHost host;
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    QLineEdit *period = dialog.field(Period);
    period->setFocus(Qt::TabFocusReason);
    period->selectAll();
    QTest::keyClicks(period, QStringLiteral("1a-2.,3"));
    QCOMPARE(period->text(), QStringLiteral("123"));
    QTest::keyClick(period, Qt::Key_Backspace);
    QCOMPARE(period->text(), QStringLiteral("12"));

    QLineEdit *zero = dialog.field(Zero);
    zero->setFocus(Qt::TabFocusReason);
    zero->selectAll();
    QTest::keyClicks(zero, QStringLiteral("-x4,"));
    QCOMPARE(zero->text(), QStringLiteral("-4"));
}

// Zero starts at 12, is typed to 40 and left, then emptied and left again. The restored value is
// 40, the text at the last focus-in, not the project's 12. values() reports the same number.
void TestCalibration::emptiedFieldBringsBackItsValue()
{
    UiFixture fixture;
    CalibrationHost host;
    host.current()->setZero(12);
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    TypeAndLeave(dialog.field(Zero), QStringLiteral("40"));
    QCOMPARE(dialog.field(Zero)->text(), QStringLiteral("40"));
    // Emptied: back to what the field held when it got the focus.
    QLineEdit *zero = dialog.field(Zero);
    zero->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    zero->clear();
    QTest::keyClick(zero, Qt::Key_Tab);
    QCOMPARE(zero->text(), QStringLiteral("40"));
    QCOMPARE(dialog.values().zero, 40);
}

// Clicking OK with nothing typed still marks the document modified and keeps the stored values. In
// the second round, Hyst typed as 2,345 is stored as 2.35, rounded to two decimals, and nothing
// reaches the log.
void TestCalibration::okStoresAndMarksModifiedEvenUnchanged()
{
    UiFixture fixture;
    CalibrationHost host;
    host.current()->setPeriod(20);
    host.current()->setHyst(0.5);
    {
        CalibrationDialog dialog(host.session, host.document, nullptr);
        showDialog(dialog);
        QVERIFY(!host.document.isModified());
        dialog.updateButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(host.document.isModified());
        QCOMPARE(host.current()->period(), 20);
        QCOMPARE(host.current()->hyst(), 0.5);
    }
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    TypeAndLeave(dialog.field(Period), QStringLiteral("100"));
    TypeAndLeave(dialog.field(Gain), QStringLiteral("-7"));
    TypeAndLeave(dialog.field(Hyst), QStringLiteral("2,345"));
    dialog.updateButton()->click();
    QCOMPARE(host.current()->period(), 100);
    QCOMPARE(host.current()->gain(), -7);
    QCOMPARE(host.current()->hyst(), 2.35);
    QVERIFY(fixture.log.lines().isEmpty());
}

// 5000 is typed but never left by Tab, so OK itself must apply the field's clamping, and the
// project gets 1023.
void TestCalibration::accessKeyOkTakesTheFieldBeingEdited()
{
    UiFixture fixture;
    CalibrationHost host;
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    QLineEdit *period = dialog.field(Period);
    period->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    period->selectAll();
    QTest::keyClicks(period, QStringLiteral("5000"));
    // Alt+O presses OK without taking the focus from the field.
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted)); // an access key clicks a moment later
    QCOMPARE(host.current()->period(), 1023);
}

// Storno by click and Escape from inside a field both close the dialog. Neither touches the
// project or the modified flag, even after a value was typed and left.
void TestCalibration::stornoKeepsTheProject()
{
    UiFixture fixture;
    CalibrationHost host;
    host.current()->setPeriod(20);
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    TypeAndLeave(dialog.field(Period), QStringLiteral("300"));
    dialog.cancelButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(host.current()->period(), 20);
    QVERIFY(!host.document.isModified());

    CalibrationDialog byEscape(host.session, host.document, nullptr);
    showDialog(byEscape);
    byEscape.field(Period)->setFocus();
    QTest::keyClicks(byEscape.field(Period), QStringLiteral("9"));
    QTest::keyClick(byEscape.field(Period), Qt::Key_Escape);
    QVERIFY(!byEscape.isVisible());
    QCOMPARE(host.current()->period(), 20);
    QVERIFY(!host.document.isModified());
}

// Answering Cancel to the confirmation stops the write before anything is logged. The dialog stays
// open and the document unchanged.
void TestCalibration::writeCancelledKeepsTheDialogOpen()
{
    UiFixture fixture;
    CalibrationHost host;
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    fixture.ui.expect(MsgAnswer::Cancel, QStringLiteral("Zapsat kalibrační data do modulu?"));
    dialog.writeButton()->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(fixture.log.lines().isEmpty());
    QVERIFY(!host.document.isModified());
}

// COM1 points at a path that does not exist, so the module check fails. The script confirms the
// write, then answers the error box. writing() is polled until the write ends. The failure leaves
// the project at 20 and logs the header, the failed check and a closing empty line.
void TestCalibration::writeWithoutModuleKeepsValuesAndDialog()
{
    UiFixture fixture;
    ModSim sim; // only for its restoring of the tests' settings
    TestSettings().port = 0;
    TestSettings().portDevices[QStringLiteral("COM1")] = QStringLiteral("/nonexistent/vorlix-port");
    CalibrationHost host;
    host.current()->setPeriod(20);
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    TypeAndLeave(dialog.field(Period), QStringLiteral("300"));
    fixture.ui.expectOk(QStringLiteral("Zapsat kalibrační data do modulu?"));
    fixture.ui.expectOk(QStringLiteral("E0"));
    dialog.writeButton()->click();
    QTRY_VERIFY(!dialog.writing());
    QVERIFY(dialog.isVisible());
    QCOMPARE(host.current()->period(), 20);
    QVERIFY(!host.document.isModified());
    const QStringList lines = fixture.log.lines();
    QCOMPARE(lines.value(0), QStringLiteral("Zápis kalibračních dat do modulu spínače:"));
    QCOMPARE(lines.value(1), QStringLiteral("     Ověřuji typ připojeného modulu ... chyba"));
    QCOMPARE(lines.last(), QString());
}

// With the simulator as the port, the write runs to the end. Both scripted answers are used, the
// dialog is accepted and closed, the typed values are stored, and the last frame sent starts with
// /S.
void TestCalibration::writeIntoTheModuleStoresAndCloses()
{
    UiFixture fixture;
    ModSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorOutput()));
    sim.useAsPort();
    CalibrationHost host;
    CalibrationDialog dialog(host.session, host.document, nullptr);
    showDialog(dialog);
    TypeAndLeave(dialog.field(Period), QStringLiteral("40"));
    TypeAndLeave(dialog.field(Hyst), QStringLiteral("1"));
    fixture.ui.expectOk(QStringLiteral("Zapsat kalibrační data do modulu?"));
    dialog.writeButton()->click();
    QTRY_VERIFY(!dialog.writing());
    QCOMPARE(fixture.ui.pendingAnswers(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(host.current()->period(), 40);
    QCOMPARE(host.current()->hyst(), 1.0);
    QVERIFY(host.document.isModified());
    QCOMPARE(fixture.log.lines(),
             QStringList({QStringLiteral("Zápis kalibračních dat do modulu spínače:"),
                          QStringLiteral("     Ověřuji typ připojeného modulu ... hotovo"),
                          QStringLiteral("     Zapisuji kalibrační data ... hotovo"), QString()}));
    QCOMPARE(sim.frames().last().left(2), QByteArray("/S"));
}

QTEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
