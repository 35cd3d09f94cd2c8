// The module commands through the main window against the module simulator: Read fills the
// table, the module information and the lists; the toolbar's comparison opens its window; Write
// keeps a copy of the module; live measurement shows the input and steps aside for commands;
// "Přerušit" stops a read cleanly, and Storno a trial of the program settings.
//
// With VORLIX_SCREENSHOT_DIR set, the window after a Read, the comparison window showing
// differences and the calibration dialog are saved there as PNG files.

#include "app/dialogs/calibrationdialog.h"
#include "app/dialogs/comparisonwindow.h"
#include "app/dialogs/settingsdialog.h"
#include "app/document/projectdocument.h"
#include "app/mainwindow/loglistbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "app/mainwindow/transferstatusbar.h"
#include "controls.h"
#include "device/link/frame.h"
#include "device/session/modulesession.h"
#include "editor/switchingtableview.h"
#include "model/programsettings.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/strings.h"
#include "modsim.h"
#include "scripteduserinterface.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

// A started main window on a settings file of its own, the simulator on COM1.
class WindowOnSimulator
{
public:
    explicit WindowOnSimulator(const QStringList &simOptions)
        : settings(dir.filePath(QStringLiteral("settings.ini")))
    {
        simStarted = sim.start(simOptions);
        window = std::make_unique<MainWindow>(settings, nullptr, &fixture.ui, &fixture.busy);
        started = window->setUpContents();
        // The settings file names no port devices: point COM1 at the simulator again.
        sim.useAsPort(window->settings());
        window->show();
    }
    ~WindowOnSimulator()
    {
        window->modules().measurement().setRunning(false);
        window.reset();
    }

    QStringList log() const { return control<LogListBox>(*window, "log")->lines(); }
    void toolbar(const char *key) { control<QAction>(*window, key)->trigger(); }
    // Starts a module command and waits until the session has finished it.
    bool run(const std::function<void()> &start)
    {
        QSignalSpy done(&window->modules().session(), &ModuleSession::commandFinished);
        start();
        return !done.isEmpty() || done.wait(20000);
    }
    bool command(const char *key)
    {
        return run([this, key] { toolbar(key); });
    }

    UiFixture fixture;
    QTemporaryDir dir;
    QString settings;
    ModSim sim;
    bool simStarted = false;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

void SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VORLIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(name));
}

QStringList shownDeviceInfo(const MainWindow &window)
{
    QStringList texts;
    for (const char *name :
         {"versionLabel", "hwTypeLabel", "rangeLabel", "outputsLabel", "adcBitsLabel"})
        texts.append(control<QLabel>(window, name)->text());
    return texts;
}

} // namespace

class TestModuleCommandsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFillsTableInformationAndLists();
    void compareShowsItsWindowWhateverTheAnswer();
    void writeKeepsACopyOfTheModule();
    void measurementShowsTheInputAndStepsAside();
    void verifyFromTheToolbar();
    void calibrationFromTheMenu();
    void stoppedReadLeavesTheProjectAndTheNextReadWorks();
    void stornoEndsATrialOfTheProgramSettings();
};

void TestModuleCommandsWindow::readFillsTableInformationAndLists()
{
    WindowOnSimulator w({QStringLiteral("--project"), Fixtures + QStringLiteral("/example.prj"),
                         QStringLiteral("--module-code"), QStringLiteral("4")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    QVERIFY(w.started);
    QVERIFY(w.run([&w] { control<QPushButton>(*w.window, "readButton")->click(); }));

    QCOMPARE(w.log(), QStringList({QStringLiteral("Načítání z modulu spínače:"),
                                   QStringLiteral("     Načítání dat ... Hotovo"), QString()}));
    const Project &project = w.window->currentProject();
    QCOMPARE(project.table()->count(), 3);
    QCOMPARE(control<SwitchingTableView>(*w.window, "switchingTable")->columnCount(), 3);
    QCOMPARE(project.table()->item(2).bits(), 3);
    QVERIFY(w.window->document().isModified());
    QVERIFY(w.window->windowTitle().contains(QLatin1Char('*')) || w.window->isWindowModified());
    // Module code 4 is catalogue entry 2, with 8 outputs.
    QCOMPARE(project.hwType(), qint16(2));
    QCOMPARE(control<QComboBox>(*w.window, "hwTypeCombo")->currentIndex(), 1);
    QCOMPARE(control<QComboBox>(*w.window, "outputsCombo")->currentText(), QStringLiteral("8"));
    QCOMPARE(shownDeviceInfo(*w.window),
             QStringList({"1.62", "MV-28B", "0 - 10 V", "8", "8 bitů"}));
    QCOMPARE(control<QLabel>(*w.window, "versionLabel")->palette().color(QPalette::WindowText),
             w.window->palette().color(QPalette::WindowText));
    SaveScreenshot(w.window.get(), QStringLiteral("mainwindow-after-read.png"));
    if (qEnvironmentVariableIsSet("VORLIX_SCREENSHOT_DIR")) {
        QComboBox *types = control<QComboBox>(*w.window, "hwTypeCombo");
        types->showPopup();
        SaveScreenshot(types->view()->window(), QStringLiteral("module-type-list.png"));
        types->hidePopup();
    }

    // Right afterwards the module and the project agree, type included.
    QVERIFY(w.command("Compare"));
    ComparisonWindow *report = w.window->modules().compareWindow();
    QVERIFY(report);
    QVERIFY(!report->comparisonLogEdit()->toPlainText().contains(QStringLiteral("typ zařízení")));
    QVERIFY(report->comparisonLogEdit()->toPlainText().endsWith(
        QStringLiteral("Nastavení modulu odpovídá nastavením v právě otevřeném projektu.")));
}

void TestModuleCommandsWindow::compareShowsItsWindowWhateverTheAnswer()
{
    WindowOnSimulator w({QStringLiteral("--project"), Fixtures + QStringLiteral("/example.prj")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    // The module holds the project; the window's copy differs in column 2 and the period.
    QVERIFY(w.window->lifecycle().loadProject(Fixtures + QStringLiteral("/example.prj")));
    Project project = w.window->currentProject();
    project.table()->item(2).setBits(7);
    project.table()->item(2).setRangeMaxTech(6.0);
    project.setPeriod(20);
    w.window->document().replace(project); // the editor shows it
    QVERIFY(w.command("Compare"));
    ComparisonWindow *report = w.window->modules().compareWindow();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QVERIFY(!report->isModal());
    const QString text = report->comparisonLogEdit()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("konfigurace spínače:")));
    QVERIFY(text.contains(
        QStringLiteral(" 2.    (2.500 ÷ 6.000)      000111 |  (2.510 ÷ 5.020)      000011")));
    QVERIFY(text.contains(QStringLiteral("    perioda      20 msec        |")));
    QVERIFY(text.endsWith(
        QStringLiteral("Nastavení modulu neodpovídá nastavením v právě otevřeném projektu.")));
    report->resize(report->width() + 120, report->height() + 60);
    SaveScreenshot(report, QStringLiteral("comparison-differences.png"));

    // Without a module the window still opens, with the empty report.
    w.sim.stop();
    w.fixture.ui.expectOk(QStringLiteral("E03")); // the port is gone with the simulator
    QVERIFY(w.command("Compare"));
    QCOMPARE(w.window->modules().compareWindow(), report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->comparisonLogEdit()->toPlainText(), QString());
}

void TestModuleCommandsWindow::writeKeepsACopyOfTheModule()
{
    WindowOnSimulator w({QStringLiteral("--project"), Fixtures + QStringLiteral("/example.prj")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    w.window->settings().compareAfterWrite = 0;
    w.fixture.ui.expectOk(QStringLiteral("Zapsat do modulu?"));
    QVERIFY(w.command("Upload")); // the key Upload writes
    const QStringList log = w.log();
    QCOMPARE(log.value(0), QStringLiteral("Zápis dat do modulu spínače:"));
    QCOMPARE(log.value(1), QStringLiteral("     Ověřuji typ připojeného modulu ... hotovo"));
    QVERIFY2(log.value(2).startsWith(QStringLiteral("          ")), qPrintable(log.value(2)));
    QCOMPARE(log.value(3), QStringLiteral("     Zapisuji do spínače ... hotovo"));
    QCOMPARE(log.value(4), QString());
    // The copy lies in backups/ beside settings.ini and holds the module's old table.
    const QStringList copies = QDir(w.dir.filePath(QStringLiteral("backups")))
                                   .entryList({QStringLiteral("*.prj")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    Project old;
    QVERIFY(readProjectFile(w.dir.filePath(QStringLiteral("backups/")) + copies.first(), old) !=
            LoadResult::NotAProject);
    QCOMPARE(old.table()->count(), 3);
    QCOMPARE(w.sim.frames().last().left(2), QByteArray("/I"));

    // The key Download reads (after the question about the written, modified project).
    w.fixture.ui.expect(MsgAnswer::No, QStringLiteral("Uložit změny v projektu?"));
    QVERIFY(w.command("Download"));
    QCOMPARE(w.log().value(5), QStringLiteral("Načítání z modulu spínače:"));
    QCOMPARE(w.window->currentProject().table()->count(), 1);
    QCOMPARE(w.fixture.ui.pendingAnswers(), 0);
}

void TestModuleCommandsWindow::measurementShowsTheInputAndStepsAside()
{
    WindowOnSimulator w({QStringLiteral("--input"), QStringLiteral("128")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    QToolButton *button = control<QToolButton>(*w.window, "measureButton");
    button->click();
    QCOMPARE(button->text(), QStringLiteral("&Vypnout"));
    QVERIFY(w.window->modules().measurement().timer().isActive());
    const QString volts = QStringLiteral("5") + decimalSeparator() + QStringLiteral("02 V");
    QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(*w.window, "measuredVoltageLabel")->text(), volts,
                              5000);
    QCOMPARE(control<QLabel>(*w.window, "measuredAdLabel")->text(), QStringLiteral("(128)"));
    SaveScreenshot(button->parentWidget(), QStringLiteral("measurement-on.png"));

    // A command switches measurement off, works, and switches it on again.
    QSignalSpy measuring(&w.window->modules().measurement(), &LiveMeasurement::runningChanged);
    // While it works, the module buttons and the lists wait.
    bool disabledMeanwhile = false;
    const QPushButton *readButton = control<QPushButton>(*w.window, "readButton");
    const QComboBox *outputs = control<QComboBox>(*w.window, "outputsCombo");
    const QAction *verify = control<QAction>(*w.window, "Verify");
    QObject::connect(&w.window->modules().measurement(), &LiveMeasurement::runningChanged,
                     w.window.get(), [&](bool on) {
                         if (!on)
                             disabledMeanwhile = !readButton->isEnabled() &&
                                                 !outputs->isEnabled() && !verify->isEnabled();
                     });
    QVERIFY(w.command("Device Info"));
    QVERIFY(disabledMeanwhile);
    QVERIFY(outputs->isEnabled());
    QTRY_COMPARE(measuring.size(), 2);
    QCOMPARE(measuring.at(0).at(0).toBool(), false);
    QCOMPARE(measuring.at(1).at(0).toBool(), true);
    QCOMPARE(w.log().value(1), QStringLiteral("     Načítání dat ... Hotovo"));
    QCOMPARE(control<QLabel>(*w.window, "versionLabel")->text(), QStringLiteral("1.62"));
    QVERIFY(readButton->isEnabled());
    QVERIFY(w.window->modules().measurement().timer().isActive());

    button->click();
    QCOMPARE(button->text(), QStringLiteral("&Zapnout"));
    QCOMPARE(control<QLabel>(*w.window, "measuredVoltageLabel")->text(), QStringLiteral("-"));
    QCOMPARE(control<QLabel>(*w.window, "measuredAdLabel")->text(), QStringLiteral("-"));
    QVERIFY(!w.window->modules().measurement().timer().isActive());

    // Closing the window while measuring switches measurement off first.
    button->click();
    QVERIFY(w.window->modules().measurement().isOn());
    QVERIFY(w.window->close());
    QVERIFY(!w.window->modules().measurement().isOn());
    QVERIFY(!w.window->modules().measurement().isLinkOpen());
    QVERIFY(!w.window->modules().measurement().timer().isActive());
}

void TestModuleCommandsWindow::verifyFromTheToolbar()
{
    WindowOnSimulator w({QStringLiteral("--module-code"), QStringLiteral("3")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    QVERIFY(w.command("Verify"));
    QCOMPARE(
        w.log(),
        QStringList({QStringLiteral("Ověření kompatibility projektu:"),
                     QStringLiteral("     Ověřuji typ připojeného modulu ... hotovo"),
                     QStringLiteral("          W016: Připojeno zařízení, má vyšší počet "
                                    "výstupů!"),
                     QStringLiteral("     Projekt lze zapsat do připojeného modulu."), QString()}));
}

void TestModuleCommandsWindow::calibrationFromTheMenu()
{
    WindowOnSimulator w({});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    Project project = w.window->currentProject();
    project.setPeriod(40);
    w.window->document().replace(project);
    QAction *entry = nullptr;
    const QList<QAction *> menus = w.window->menuBar()->actions();
    for (QAction *menu : menus) {
        if (menu->text() != QLatin1String("&Modul"))
            continue;
        for (QAction *action : menu->menu()->actions()) {
            if (action->text() == QLatin1String("&Kalibrace..."))
                entry = action;
        }
    }
    QVERIFY(entry);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CalibrationDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        QCOMPARE(dialog->field(CalibrationField::Period)->text(), QStringLiteral("40"));
        SaveScreenshot(dialog, QStringLiteral("calibration-dialog.png"));
        dialog->cancelButton()->click();
    });
    entry->trigger();
    QVERIFY(seen);
    QVERIFY(!w.window->document().isModified());
}

// "Přerušit" in the status bar while the module's image comes in: the read ends with its line in
// the log and no box (no silent module either); the bar has nothing left to show, the project is
// as it was, and the next read brings the module whole.
void TestModuleCommandsWindow::stoppedReadLeavesTheProjectAndTheNextReadWorks()
{
    WindowOnSimulator w({QStringLiteral("--pace"), QStringLiteral("--project"),
                         Fixtures + QStringLiteral("/example.prj")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    const auto *bar = qobject_cast<TransferStatusBar *>(w.window->statusBar());
    QVERIFY(bar);
    const Project before = w.window->currentProject();
    QPushButton *readButton = control<QPushButton>(*w.window, "readButton");
    QSignalSpy finished(&w.window->modules().session(), &ModuleSession::commandFinished);
    readButton->click();
    // A paced image takes over a second: stop it once its characters are coming in.
    QTRY_VERIFY_WITH_TIMEOUT(bar->progressBar()->value() > Frame::CommandSize, 5000);
    QCOMPARE(bar->activityLabel()->text(), QStringLiteral("Čtení modulu…"));
    QVERIFY(bar->cancelButton()->isEnabled());
    QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);

    QCOMPARE(w.log(), QStringList({QStringLiteral("Načítání z modulu spínače:"),
                                   QStringLiteral("     Načítání dat ... Chyba"),
                                   QStringLiteral("     Přerušeno uživatelem."), QString()}));
    QVERIFY(w.fixture.ui.boxes().isEmpty());
    QVERIFY(bar->activityLabel()->text().isEmpty());
    QVERIFY(bar->currentMessage().isEmpty());
    QVERIFY(bar->progressBar()->isHidden());
    QVERIFY(bar->cancelButton()->isHidden());
    QVERIFY(w.window->currentProject() == before);
    QVERIFY(!w.window->document().isModified());
    QVERIFY(readButton->isEnabled());

    // At once the next read.
    const int logged = w.log().size();
    QVERIFY(w.run([readButton] { readButton->click(); }));
    QCOMPARE(w.log().mid(logged),
             QStringList({QStringLiteral("Načítání z modulu spínače:"),
                          QStringLiteral("     Načítání dat ... Hotovo"), QString()}));
    QCOMPARE(w.window->currentProject().table()->count(), 3);
    QVERIFY(w.fixture.ui.boxes().isEmpty());
    QCOMPARE(w.sim.frames(), (QList<QByteArray>{"/C", "/C"}));
    QVERIFY(bar->activityLabel()->text().isEmpty());
}

// "Vyzkoušet" in the program settings opened from the window, on a silent line: Storno ends the
// trial with the dialog, and the window's status bar has nothing of it to show afterwards.
void TestModuleCommandsWindow::stornoEndsATrialOfTheProgramSettings()
{
    WindowOnSimulator w({QStringLiteral("--fault"), QStringLiteral("silent")});
    QVERIFY2(w.simStarted, qPrintable(w.sim.errorOutput()));
    const auto *bar = qobject_cast<TransferStatusBar *>(w.window->statusBar());
    QVERIFY(bar);
    bool trying = false;
    QTimer::singleShot(0, w.window.get(), [&] {
        auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->deviceCombo(0)->setEditText(w.sim.devicePath());
        dialog->tryButton(0)->click();
        trying = dialog->trying();
        QTimer::singleShot(200, dialog, &SettingsDialog::cancel);
    });
    w.toolbar("Preferences");
    QVERIFY(trying);
    // The trial's read ends at once (a silent line would keep it for seconds).
    QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(bar->activityLabel()->text().isEmpty());
    QVERIFY(bar->currentMessage().isEmpty());
    QVERIFY(bar->progressBar()->isHidden());
    QVERIFY(bar->cancelButton()->isHidden());
    QVERIFY(w.fixture.ui.boxes().isEmpty());
    QVERIFY(w.log().isEmpty());
    QCOMPARE(w.sim.frames(), QList<QByteArray>{"/C"});
}

QTEST_MAIN(TestModuleCommandsWindow)
#include "tst_modulecommandswindow.moc"
