// Pictures of the windows for the user guide and for looking at them under another palette or
// scale: with VORLIX_SCREENSHOT_DIR set (and VORLIX_SCREENSHOT_DARK for a dark palette), every
// window is saved there as a PNG. Skipped otherwise. Run it on a real display (Xvfb with a window
// manager) with QT_QPA_PLATFORM=xcb, and with QT_SCALE_FACTOR=2 for the large scale. The
// pictures show what a user sees: Czech dates and numbers, projects in a user's own folder.

#include "app/document/projectdocument.h"
#include "app/mainwindow/documentcommands.h"
#include "app/mainwindow/loglistbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "app/mainwindow/projectlifecycle.h"
#include "app/series/seriesrows.h"
#include "controls.h"
#include "device/session/modulesession.h"
#include "editor/limitsplitter.h"
#include "editor/switchingtableview.h"
#include "model/userlocale.h"
#include "modsim.h"
#include "seriesentries.h"
#include "startedwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);
// Where the pictures say the projects are: a user's folder, not the machine's.
const QString ShownProject = QStringLiteral("/home/novak/projekty/čerpadlo.prj");

QPalette darkPalette()
{
    QPalette dark(QColor(60, 60, 64), QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 64));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    return dark;
}

// The menu entry of the main window whose text (without its shortcut) is `text`.
QAction *menuEntry(MainWindow &window, const QString &text)
{
    for (QAction *menu : window.menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *entry : menu->menu()->actions()) {
            if (entry->text().section(QLatin1Char('\t'), 0, 0) == text)
                return entry;
        }
    }
    return nullptr;
}

QWidget *visibleWindow(const QString &title)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == title)
            return window;
    }
    return nullptr;
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyWindow();

private:
    void save(QWidget *window, const QString &name);
    // Opens a modal dialog with `open`, lets `prepare` act on it, saves it and closes it again.
    void saveDialog(const std::function<void()> &open, const QString &name,
                    const std::function<void(QWidget *)> &prepare = {});

    QDir m_folder;
    QString m_startFolder;
};

void TestScreenshots::initTestCase()
{
    const QByteArray folder = qgetenv("VORLIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("VORLIX_SCREENSHOT_DIR is not set");
    m_folder = QDir(QString::fromLocal8Bit(folder));
    m_folder.mkpath(QStringLiteral("."));
    m_startFolder = QDir::currentPath();
    if (!qgetenv("VORLIX_SCREENSHOT_DARK").isEmpty())
        QApplication::setPalette(darkPalette());
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QLocale::setDefault(czech);
    setUserLocale(czech);
}

void TestScreenshots::cleanupTestCase()
{
    resetUserLocale();
    if (!m_startFolder.isEmpty())
        QDir::setCurrent(m_startFolder);
}

void TestScreenshots::save(QWidget *window, const QString &name)
{
    QVERIFY2(window, qPrintable(name));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);
    QVERIFY(window->grab().save(m_folder.filePath(name + QStringLiteral(".png"))));
}

void TestScreenshots::saveDialog(const std::function<void()> &open, const QString &name,
                                 const std::function<void(QWidget *)> &prepare)
{
    bool seen = false;
    QTimer::singleShot(500, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        seen = dialog != nullptr;
        if (!dialog)
            return;
        if (prepare)
            prepare(dialog);
        save(dialog, name);
        if (auto *box = qobject_cast<QDialog *>(dialog))
            box->reject();
        else
            dialog->close();
    });
    open();
    QVERIFY2(seen, qPrintable(name));
}

void TestScreenshots::everyWindow()
{
    // The projects in a folder of their own, opened by names a user would give them.
    QTemporaryDir projects;
    QVERIFY(QFile::copy(Fixtures + QStringLiteral("/example.prj"),
                        projects.filePath(QStringLiteral("čerpadlo.prj"))));
    QVERIFY(QFile::copy(Fixtures + QStringLiteral("/pattern-eight-of-four.prj"),
                        projects.filePath(QStringLiteral("čerpadlo-hala-B.prj"))));
    QVERIFY(QDir::setCurrent(projects.path()));

    ModSim sim;
    QVERIFY2(sim.start(), "the simulator does not start");
    StartedWindow w;
    sim.useAsPort(w.window.settings());
    w.window.lifecycle().loadRecent(projects.filePath(QStringLiteral("čerpadlo.prj")));
    w.window.document().setFileName(ShownProject);
    // The log names the project where the pictures say it is.
    LogListBox *log = control<LogListBox>(w.window, "log");
    const QString opened = projects.filePath(QStringLiteral("čerpadlo.prj"));
    for (int i = 0; i < log->count(); ++i)
        log->setLine(i, QString(log->line(i)).replace(opened, ShownProject));
    // The whole range in the window, with a measured input on it.
    SwitchingTableView *editor = control<SwitchingTableView>(w.window, "switchingTable");
    editor->setZoom(0.01);
    editor->setLiveValue(3.3);
    w.window.show();
    w.window.move(20, 20);
    save(&w.window, QStringLiteral("hlavni-okno"));
    const QSize least = w.window.size();
    w.window.resize(least + QSize(400, 250));
    save(&w.window, QStringLiteral("hlavni-okno-zvetsene"));
    w.window.resize(least);

    // The context menu's "Vložit mez ..." asks for the value; a double click on a limit asks
    // for its new one, here past its neighbour.
    saveDialog([&] { editor->splitAtValue(); }, QStringLiteral("vlozit-mez"));
    LimitSplitter *limit = editor->splitter(1);
    saveDialog(
        [&] {
            QTest::mouseDClick(limit, Qt::LeftButton, {},
                               QPoint(limit->width() / 2, limit->height() - 5));
        },
        QStringLiteral("upravit-mez"),
        [](QWidget *dialog) {
            auto *field = dialog->findChild<QLineEdit *>();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("8"));
            QTest::keyClick(field, Qt::Key_Return);
        });
    saveDialog([&] { w.window.openCalibration(); }, QStringLiteral("kalibrace"));
    saveDialog([&] { menuEntry(w.window, QStringLiteral("&Nastavení programu..."))->trigger(); },
               QStringLiteral("nastaveni"));
    saveDialog([&] { menuEntry(w.window, QStringLiteral("&Informace o projektu..."))->trigger(); },
               QStringLiteral("informace"));
    saveDialog([&] { menuEntry(w.window, QStringLiteral("&O programu"))->trigger(); },
               QStringLiteral("o-programu"));

    // The module against the project, then a second project file against it.
    QSignalSpy done(&w.window.modules().session(), &ModuleSession::commandFinished);
    control<QAction>(w.window, "Compare")->trigger();
    QVERIFY(!done.isEmpty() || done.wait(20000));
    QWidget *comparison = visibleWindow(QStringLiteral("Výsledky porovnání"));
    save(comparison, QStringLiteral("porovnani"));
    const QPointer<QWidget> closed(comparison);
    comparison->close();
    QTRY_VERIFY(!closed); // a window closed goes before the next one opens
    control<DocumentCommands>(w.window, "documents")
        ->compareWithFile(QStringLiteral("čerpadlo-hala-B.prj"));
    comparison = visibleWindow(QStringLiteral("Výsledky porovnání souborů"));
    save(comparison, QStringLiteral("porovnani-souboru"));
    comparison->close();

    for (QToolButton *button : w.window.findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Průběh měření"))
            button->click();
    }
    QWidget *trend = visibleWindow(QStringLiteral("Průběh měření"));
    save(trend, QStringLiteral("prubeh"));
    trend->close();

    // The series window with a row in each state.
    menuEntry(w.window, QStringLiteral("&Sériové programování..."))->trigger();
    QWidget *series = visibleWindow(QStringLiteral("Sériové programování"));
    QVERIFY(series);
    auto *rows = new SeriesRows(series->findChild<QTableWidget *>()); // the window's, as its own
    std::vector<std::unique_ptr<SeriesStation>> stations;
    const QStringList ports = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"),
                               QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A12345-if00"),
                               QStringLiteral("/dev/ttyACM0")};
    for (const QString &port : ports) {
        ModuleContext context;
        context.portName = port;
        stations.push_back(std::make_unique<SeriesStation>(context, Project()));
        rows->add(stations.back().get());
    }
    emit stations[0]->stateChanged(SeriesStation::State::WaitingForModule);
    emit stations[1]->stateChanged(SeriesStation::State::Writing);
    emit stations[1]->progressChanged(45);
    emit stations[2]->moduleFinished(Testing::seriesModule(SeriesResult::Verified));
    emit stations[2]->stateChanged(SeriesStation::State::Verifying);
    emit stations[3]->moduleFinished(Testing::seriesModule(SeriesResult::Differs));
    emit stations[3]->stateChanged(SeriesStation::State::WaitingForRemoval);
    save(series, QStringLiteral("serie"));
    series->close();

    menuEntry(w.window, QStringLiteral("&Příručka"))->trigger();
    QTextBrowser *guide = nullptr;
    QTRY_VERIFY((guide = w.window.findChild<QTextBrowser *>()) && guide->isVisible());
    save(guide, QStringLiteral("prirucka"));
    guide->close();
    w.window.document().setModified(false);
    w.window.modules().measurement().setRunning(false);
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
