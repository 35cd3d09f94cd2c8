// Why a port cannot be opened: the hint for each system error from given device facts, and one
// real port held by another open, whose holder is found under /proc.

#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "device/link/portdiagnosis.h"
#include "fakeserialport.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPort>
#include <QTest>

#include <QCoro/QCoroTask>

#include <cerrno>

using namespace Vorlix;
using namespace Vorlix::Testing;

// Checks portOpenHint row by row against hand-built DeviceFacts, then runs the whole path on a
// real pseudo-terminal, from a failed open to the message box and the log.
class TestPortDiagnosis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hints_data();
    void hints();
    void busyPortNamesItsHolder();
};

// Each row sets one LinkError kind and errno, the device facts and the exact hint expected.
// Neighbouring rows differ in one or two columns, so each one shows which fact picks the branch.
void TestPortDiagnosis::hints_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("osError");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("heldHere");
    QTest::addColumn<bool>("groupMayOpen");
    QTest::addColumn<bool>("holdersHidden");

    // Kinds go into the table as plain ints; hints() casts them back to LinkErrorKind.
    const int open = int(LinkErrorKind::Open);
    QTest::newRow("no such device")
        << open << ENOENT << QString() << true << QString()
        << "Zařízení /dev/ttyUSB0 neexistuje. Je převodník připojen?" << false << true << false;
    // Denied while not in the group: the hint names the device's group in a usermod line.
    QTest::newRow("denied, not in the group")
        << open << EACCES << "dialout" << false << QString()
        << "Přístup k zařízení /dev/ttyUSB0 byl odepřen. Uživatel není ve skupině dialout: sudo "
           "usermod -aG dialout $USER, pak se znovu přihlaste."
        << false << true << false;
    // The row above with a different group, uucp in place of dialout, shows that the name comes
    // from facts.group and is not fixed text.
    QTest::newRow("denied, other group")
        << open << EACCES << "uucp" << false << QString()
        << "Přístup k zařízení /dev/ttyUSB0 byl odepřen. Uživatel není ve skupině uucp: sudo "
           "usermod -aG uucp $USER, pak se znovu přihlaste."
        << false << true << false;
    // Denied while already in the group: the hint stops after the first sentence and gives no
    // advice.
    QTest::newRow("denied, in the group")
        << open << EACCES << "dialout" << true << QString()
        << "Přístup k zařízení /dev/ttyUSB0 byl odepřen." << false << true << false;
    QTest::newRow("busy, holder known")
        << open << EBUSY << "dialout" << true << "minicom (PID 4242)"
        << "Zařízení /dev/ttyUSB0 používá jiný program: minicom (PID 4242). Ukončete ho a "
           "zkuste to znovu."
        << false << true << false;
    // The holder column is split on ';', and the hint joins the holders with ", ", e.g. "minicom
    // (PID 4242), screen (PID 4300)".
    QTest::newRow("busy, two holders")
        << open << EBUSY << "dialout" << true << "minicom (PID 4242);screen (PID 4300)"
        << "Zařízení /dev/ttyUSB0 používá jiný program: minicom (PID 4242), screen (PID 4300). "
           "Ukončete ho a zkuste to znovu."
        << false << true << false;
    QTest::newRow("busy, holder unknown")
        << open << EBUSY << "dialout" << true << QString()
        << "Zařízení /dev/ttyUSB0 používá jiný program. Ukončete ho a zkuste to znovu." << false
        << true << false;
    // Held only by this process, with no other holder: the hint asks to stop online measurement
    // instead of naming a program.
    QTest::newRow("busy, held by this program only")
        << open << EBUSY << "dialout" << true << QString()
        << "Zařízení /dev/ttyUSB0 má otevřené tento program (online měření). Vypněte měření a "
           "zkuste to znovu."
        << true << true << false;
    // When another holder is known, it wins over heldHere, and the hint is the same as in "busy,
    // holder known".
    QTest::newRow("busy, held here and by another")
        << open << EBUSY << "dialout" << true << "minicom (PID 4242)"
        << "Zařízení /dev/ttyUSB0 používá jiný program: minicom (PID 4242). Ukončete ho a "
           "zkuste to znovu."
        << true << true << false;
    // An errno without its own branch goes into the text as a number; EIO shows as 5.
    QTest::newRow("other error") << open << EIO << "dialout" << true << QString()
                                 << "Zařízení /dev/ttyUSB0 nelze otevřít (chyba systému 5)."
                                 << false << true << false;
    // Any kind other than Open gets an empty hint, even with an errno that has an open hint.
    QTest::newRow("not an open failure") << int(LinkErrorKind::Read) << ENOENT << QString() << true
                                         << QString() << QString() << false << true << false;
    QTest::newRow("denied, only the owner may open it")
        << open << EACCES << "root" << false << QString()
        << "Přístup k zařízení /dev/ttyUSB0 byl odepřen. Zařízení smí otevřít jen jeho vlastník "
           "(root). Pomůže pravidlo udev, které zařízení dá skupině dialout (GROUP=\"dialout\", "
           "MODE=\"0660\"), a členství v ní; jinak požádejte správce systému."
        << false << false << false;
    QTest::newRow("denied, group without rights")
        << open << EACCES << "dialout" << false << QString()
        << "Přístup k zařízení /dev/ttyUSB0 byl odepřen. Zařízení smí otevřít jen jeho vlastník "
           "(root). Pomůže pravidlo udev, které zařízení dá skupině dialout (GROUP=\"dialout\", "
           "MODE=\"0660\"), a členství v ní; jinak požádejte správce systému."
        << false << false << false;
    // A device whose group is root gets the owner-only udev advice even when groupMayOpen is true,
    // the same text as the two rows above.
    QTest::newRow("denied, root group with rights")
        << open << EACCES << "root" << false << QString()
        << "Přístup k zařízení /dev/ttyUSB0 byl odepřen. Zařízení smí otevřít jen jeho vlastník "
           "(root). Pomůže pravidlo udev, které zařízení dá skupině dialout (GROUP=\"dialout\", "
           "MODE=\"0660\"), a členství v ní; jinak požádejte správce systému."
        << false << true << false;
    // With no holder seen and holdersHidden set, the hint says the holder is out of this user's
    // sight.
    QTest::newRow("busy, holder out of sight")
        << open << EBUSY << "dialout" << true << QString()
        << "Zařízení /dev/ttyUSB0 používá jiný program, který tento uživatel nevidí: program "
           "jiného uživatele nebo systémová služba (obvykle ModemManager, brltty nebo gpsd). "
           "Ukončete ho, případně požádejte správce systému, a zkuste to znovu."
        << false << true << true;
    // A holder that can be seen wins over holdersHidden.
    QTest::newRow("busy, holder seen, others out of sight")
        << open << EBUSY << "dialout" << true << "minicom (PID 4242)"
        << "Zařízení /dev/ttyUSB0 používá jiný program: minicom (PID 4242). Ukončete ho a "
           "zkuste to znovu."
        << false << true << true;
}

// Builds the error with port name "COM1:" and owner root, so the owner-only rows quote "(root)".
void TestPortDiagnosis::hints()
{
    QFETCH(int, kind);
    QFETCH(int, osError);
    QFETCH(QString, group);
    QFETCH(bool, inGroup);
    QFETCH(QString, holder);
    QFETCH(QString, hint);
    QFETCH(bool, heldHere);
    QFETCH(bool, groupMayOpen);
    QFETCH(bool, holdersHidden);
    const LinkError error{LinkErrorKind(kind), osError, QStringLiteral("COM1:"),
                          QStringLiteral("/dev/ttyUSB0")};
    DeviceFacts facts;
    facts.path = QStringLiteral("/dev/ttyUSB0");
    facts.group = group;
    facts.userInGroup = inGroup;
    // Only a non-empty column is split, because splitting an empty QString yields one empty entry,
    // which would count as a holder.
    if (!holder.isEmpty())
        facts.holders = holder.split(QLatin1Char(';'));
    facts.heldHere = heldHere;
    facts.owner = QStringLiteral("root");
    facts.groupMayOpen = groupMayOpen;
    facts.holdersHidden = holdersHidden;
    QCOMPARE(portOpenHint(error, facts), hint);
}

// Opens the simulator's device from this process first, so that ModuleLink::open then fails with
// EBUSY.
void TestPortDiagnosis::busyPortNamesItsHolder()
{
    ModSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorOutput()));
    sim.useAsPort();
    QSerialPort holder(sim.devicePath());
    QVERIFY(holder.open(QIODevice::ReadWrite));

    UiFixture ui;
    // Exactly one box is expected during the failed open, and it is answered with Ok.
    ui.ui.expectOk();
    const ModuleContext context = TestContext();
    // The error callback passes the failure to showLinkError, which produces both the box and the
    // log line checked below.
    const auto link =
        RunToEnd(ModuleLink::open(context, QStringLiteral("COM1"), [&context](LinkError error) {
            return showLinkError(context, error);
        }));
    QVERIFY(!link);
    QCOMPARE(link.error().osError, EBUSY);
    QCOMPARE(link.error().path, sim.devicePath());

    // The simulator keeps its end open too and is named by process id; this test's own process
    // is no "other program".
    const QString hint =
        QStringLiteral("Zařízení %1 používá jiný program: vorlix-modsim (PID %2). Ukončete ho a "
                       "zkuste to znovu.")
            .arg(sim.devicePath())
            .arg(sim.processId());
    QCOMPARE(ui.ui.boxes().size(), 1);
    // The box carries the E037 line with the port name "COM1:" and the errno, then a blank line
    // and the hint. The log gets only the hint.
    QCOMPARE(ui.ui.boxes().first().text,
             QStringLiteral("E037: Port COM1:není dostupný! Chyba:%1\n\n%2").arg(EBUSY).arg(hint));
    QCOMPARE(ui.log.lines(), QStringList{hint});
}

QTEST_GUILESS_MAIN(TestPortDiagnosis)
#include "tst_portdiagnosis.moc"
