// The devices in the options dialog: found devices offered for each port, a picked device kept
// by its path, and a trial against the simulator's pseudo-terminal shown in the dialog.

#include "app/dialogs/settingsdialog.h"
#include "device/flows/portdiscovery.h"
#include "fakeportinfo.h"
#include "model/programsettings.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

class TestOptionsPorts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foundDevicesAreOffered();
    void tryShowsIdentityOrError();
    void adapterPluggedIn();
    void stornoStopsATrial();
};

void TestOptionsPorts::foundDevicesAreOffered()
{
    FakePorts source;
    source.m_ports = {{QStringLiteral("/dev/ttyUSB0"),
                       QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"), QStringLiteral("FTDI"),
                       QStringLiteral("FT232R USB UART"), QStringLiteral("A1")},
                      {QStringLiteral("/dev/ttyACM0"), QString(), QString(), QString(), QString()}};
    ProgramSettings settings;
    settings.portDevices.insert(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB9"));
    SettingsDialog dialog(settings, nullptr, &source);
    QComboBox *combo = dialog.deviceCombo(0);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("/dev/serial/by-id/usb-FTDI-if00 (/dev/ttyUSB0, "
                                                "FT232R USB UART, FTDI, SN A1)"));
    QVERIFY(combo->isEditable());
    // The current devices stand in the fields.
    QCOMPARE(dialog.deviceOf(0), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(dialog.deviceOf(1), QStringLiteral("/dev/ttyUSB9"));
    // Picking a found device keeps its path.
    combo->setCurrentIndex(0);
    QCOMPARE(dialog.deviceOf(0), QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"));
    dialog.confirm();
    QCOMPARE(settings.portDevices.value(QStringLiteral("COM1")),
             QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"));
    QCOMPARE(settings.portDevices.value(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB9"));
    QVERIFY(!settings.portDevices.contains(QStringLiteral("COM3")));
}

// An adapter plugged in while the dialog is open joins the lists, with its USB ids; what the
// fields hold, picked or typed, stays.
void TestOptionsPorts::adapterPluggedIn()
{
    FakePorts source;
    ProgramSettings settings;
    SettingsDialog dialog(settings, nullptr, &source);
    QCOMPARE(dialog.deviceCombo(0)->count(), 0);
    dialog.deviceCombo(1)->setEditText(QStringLiteral("/dev/ttyS7"));
    FoundPort adapter{QStringLiteral("/dev/ttyUSB0"),
                      QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"), QStringLiteral("FTDI"),
                      QStringLiteral("FT232R USB UART"), QStringLiteral("A1")};
    adapter.vendorId = 0x0403;
    adapter.productId = 0x6001;
    source.m_ports = {adapter};
    dialog.refreshDevices();
    for (int i = 0; i < SettingsDialog::PortCount; ++i) {
        QCOMPARE(dialog.deviceCombo(i)->count(), 1);
        QCOMPARE(dialog.deviceCombo(i)->itemText(0),
                 QStringLiteral("/dev/serial/by-id/usb-FTDI-if00 (/dev/ttyUSB0, FT232R USB UART, "
                                "FTDI, USB 0403:6001, SN A1)"));
    }
    QCOMPARE(dialog.deviceOf(0), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(dialog.deviceOf(1), QStringLiteral("/dev/ttyS7"));
    // Unplugged again: the list is empty, the fields keep their devices.
    source.m_ports.clear();
    dialog.refreshDevices();
    QCOMPARE(dialog.deviceCombo(0)->count(), 0);
    QCOMPARE(dialog.deviceOf(1), QStringLiteral("/dev/ttyS7"));
}

void TestOptionsPorts::tryShowsIdentityOrError()
{
    UiFixture ui; // the trial shows no box
    ModSim sim;
    QVERIFY2(sim.start({QStringLiteral("--firmware"), QStringLiteral("1.62")}),
             qPrintable(sim.errorOutput()));
    FakePorts source;
    ProgramSettings settings;
    SettingsDialog dialog(settings, nullptr, &source);
    dialog.deviceCombo(2)->setEditText(sim.devicePath());
    dialog.tryButton(2)->click();
    QTRY_VERIFY(!dialog.trying());
    QVERIFY2(dialog.trialLabel()->text().startsWith(sim.devicePath() +
                                                    QStringLiteral(": Firmware 1.62, ")),
             qPrintable(dialog.trialLabel()->text()));
    QVERIFY(dialog.isEnabled());

    dialog.deviceCombo(3)->setEditText(QStringLiteral("/nonexistent/vorlix-tty"));
    dialog.tryButton(3)->click();
    QTRY_VERIFY(!dialog.trying());
    QCOMPARE(dialog.trialLabel()->text(),
             QStringLiteral("/nonexistent/vorlix-tty: E037: Port /nonexistent/vorlix-tty:není "
                            "dostupný! Chyba:2\n\nZařízení /nonexistent/vorlix-tty neexistuje. Je "
                            "převodník připojen?"));
    QVERIFY(ui.ui.boxes().isEmpty());
    // Trying changes no setting.
    QVERIFY(settings.portDevices.isEmpty());
}

// A silent line would keep the trial waiting for seconds: Storno stops it at once and closes the
// dialog; the trial leaves nothing behind.
void TestOptionsPorts::stornoStopsATrial()
{
    UiFixture ui;
    ModSim sim;
    QVERIFY2(sim.start({QStringLiteral("--fault"), QStringLiteral("silent")}),
             qPrintable(sim.errorOutput()));
    FakePorts source;
    ProgramSettings settings;
    auto dialog = std::make_unique<SettingsDialog>(settings, nullptr, &source);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    dialog->deviceCombo(0)->setEditText(sim.devicePath());
    dialog->tryButton(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->tryButton(0), Qt::Key_Space);
    QVERIFY(dialog->trying());
    QVERIFY(!dialog->tryButton(1)->isEnabled());
    // The focus stays on the button pressed: it does not jump into the next port's field.
    QCOMPARE(QApplication::focusWidget(), dialog->tryButton(0));
    QVERIFY(!dialog->deviceCombo(1)->lineEdit()->hasSelectedText());
    dialog->tryButton(0)->click(); // starts no second trial: one read frame at the end
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    dialog->cancel();
    QVERIFY(!dialog->isVisible());
    dialog.reset(); // the trial goes on without its dialog until its read has ended
    QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
    // Four reads of 1.87 s without the stop; the margin is for a busy machine.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(ui.ui.boxes().isEmpty());
    QVERIFY(ui.log.lines().isEmpty());
    QCOMPARE(sim.frames(), QList<QByteArray>{"/C"});
}

QTEST_MAIN(TestOptionsPorts)
#include "tst_optionsports.moc"
