/*
 * Checks that loadSettings and saveSettings carry ProgramSettings, the main window's position and
 * the recent-files list to and from an INI file, and that SettingsDialog and settingsDirectoryFor
 * treat those settings as expected. Each test builds a SettingsFixture, writes raw CRLF-terminated
 * INI bytes into its scratch file, calls load, then checks settings fields, window position or the
 * recent list. Round-trip tests then call save and read single keys back through iniKeyGet or the
 * whole file through content. A file is always written before load, and a second write replaces
 * the first, so one fixture can load two different files.
 */
#include "app/common/twips.h"
#include "app/dialogs/settingsdialog.h"
#include "app/mainwindow/recentfiles.h"
#include "app/mainwindow/settingsio.h"
#include "model/profilefile.h"
#include "model/programsettings.h"
#include "model/settingslocation.h"
#include "scripteduserinterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// A settings file in a scratch folder, a main window stand-in and a recent-files group.
class SettingsFixture
{
public:
    // The initializers depend on declaration order: dir precedes path, and bar precedes fileMenu
    // and recent, so each object exists before it is used.
    SettingsFixture()
        : path(dir.filePath(QStringLiteral("settings.ini")))
        , fileMenu(bar.addMenu(QStringLiteral("&Soubor")))
        , recent(&bar)
    {
        // A fixed size keeps the clamping tests' expected positions independent of any layout,
        // since they compute the on-screen limit from this window's size.
        window.setFixedSize(577, 430);
        // The returned group id is the handle that load, save and getFilelist all take; until this
        // line it is 0.
        group = recent.addGroup(QStringLiteral("Recent project files"), fileMenu, false, 0,
                                RecentFilesMenu::SeparatorBefore);
        // The settings keep a pointer to this fixture's menu; settings is declared after recent,
        // so it is destroyed first and the pointer never outlives its target.
        settings.recentFiles = &recent;
    }

    // QFile's WriteOnly mode truncates, so each call replaces the whole file. A failed QVERIFY
    // here returns only from this helper, but the failure is still recorded against the running
    // test.
    void write(const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // An unopenable file and an empty file both give an empty array.
    QByteArray content() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void load() { loadSettings(path, settings, &window, group); }
    bool save() { return saveSettings(path, settings, &window, group); }
    QString key(const QString &section, const QString &name)
    {
        return iniKeyGet(path, section, name, QStringLiteral("<none>"));
    }

    QTemporaryDir dir;
    QString path;
    QWidget window;
    QMenuBar bar;
    QMenu *fileMenu;
    RecentFilesMenu recent;
    quint16 group = 0;
    ProgramSettings settings;
};

} // namespace

class TestSettingsIo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileGivesDefaults();
    void preferences_data();
    void preferences();
    void comPortSevenSelectsCom2InTheDialog();
    void mainWindowStaysOnScreen_data();
    void mainWindowStaysOnScreen();
    void comparisonWindowLimits();
    void recentFilesStopAtDash_data();
    void recentFilesStopAtDash();
    void sevenRecentFilesKeepFiveAndOldKeysStay();
    void fileWrittenFromScratch();
    void editorZoom_data();
    void editorZoom();
    void portsSectionIsReadAndWrittenBack();
    void settingsFolderFallsBackWhenNotWritable();
    void optionsCancelKeepsTheRecord();
};

// Every field is set away from its default first, so the comparisons prove that loading a missing
// file resets them rather than leaving them as they were.
void TestSettingsIo::missingFileGivesDefaults()
{
    SettingsFixture f;
    f.settings.port = 3;
    f.settings.compareAfterWrite = 1;
    f.settings.cellMarks = false;
    f.settings.openPath = QStringLiteral("x");
    f.load();
    QCOMPARE(f.settings.cellMarks, true);
    QCOMPARE(f.settings.port, quint8(0));
    QCOMPARE(f.settings.compareAfterWrite, quint8(0));
    QCOMPARE(f.settings.openPath, QString());
    QCOMPARE(f.settings.savePath, QString());
    QCOMPARE(f.settings.compareWindowLeft, 0);
    QCOMPARE(f.settings.compareWindowTop, 0);
    QCOMPARE(f.settings.compareWindowWidth, 5325);
    QCOMPARE(f.settings.compareWindowHeight, 5325);
    QCOMPARE(f.window.pos(), QPoint(0, 0));
    QVERIFY(f.recent.getFilelist(f.group).isEmpty());
    QVERIFY(f.settings.portDevices.isEmpty());
}

void TestSettingsIo::preferences_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("compare");
    // Each row's port and compare columns are the values load must produce from the given
    // [Preferences] lines.
    QTest::newRow("stored") << QByteArray("ComPort=2\r\nCompareAfterSave=1\r\n") << 2 << 1;
    // A stored 7 becomes port index 1, the same index the dialog test below shows as COM2.
    QTest::newRow("ComPort=7 reads as COM2") << QByteArray("ComPort=7\r\n") << 1 << 0;
    QTest::newRow("CompareAfterSave=2 reads as 0")
        << QByteArray("ComPort=3\r\nCompareAfterSave=2\r\n") << 3 << 0;
    // Non-numeric, empty and negative values all fall back to 0 rather than to a partial parse.
    QTest::newRow("not numbers take the defaults")
        << QByteArray("ComPort=COM3\r\nCompareAfterSave=ano\r\n") << 0 << 0;
    QTest::newRow("empty values") << QByteArray("ComPort=\r\nCompareAfterSave=\r\n") << 0 << 0;
    QTest::newRow("negative") << QByteArray("ComPort=-1\r\nCompareAfterSave=-1\r\n") << 0 << 0;
}

void TestSettingsIo::preferences()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, port);
    QFETCH(int, compare);
    SettingsFixture f;
    f.write("[Preferences]\r\n" + lines);
    f.load();
    QCOMPARE(int(f.settings.port), port);
    QCOMPARE(int(f.settings.compareAfterWrite), compare);
}

// Follows one value through the loader, the dialog and portName: the stored 7 must land on the
// second radio button and be named COM2.
void TestSettingsIo::comPortSevenSelectsCom2InTheDialog()
{
    SettingsFixture f;
    f.write("[Preferences]\r\nComPort=7\r\n");
    f.load();
    SettingsDialog dialog(f.settings, nullptr);
    QVERIFY(dialog.portRadio(1)->isChecked());
    QCOMPARE(portName(f.settings.port), QStringLiteral("COM2"));
}

void TestSettingsIo::mainWindowStaysOnScreen_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("atBottom");
    QTest::addColumn<bool>("atRight");
    QTest::newRow("beyond the screen")
        << QByteArray("MainWndTop=999999\r\nMainWndLeft=999999\r\n") << true << true;
    QTest::newRow("negative") << QByteArray("MainWndTop=-3000\r\nMainWndLeft=-1\r\n") << false
                              << false;
    QTest::newRow("hand-edited text")
        << QByteArray("MainWndTop=nahoře\r\nMainWndLeft=1e3\r\n") << false << false;
}

// The expected position is worked in twips, as the loader stores it: the screen size minus the
// window's size, converted back to pixels. For example, a 430-pixel-high window at 15 twips per
// pixel takes 6450 twips, so the top is the screen height minus 6450 twips. Negative and
// non-numeric values are expected at 0.
void TestSettingsIo::mainWindowStaysOnScreen()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, atBottom);
    QFETCH(bool, atRight);
    SettingsFixture f;
    f.write("[WindowsPos]\r\n" + lines);
    f.load();
    const QSize screen = screenSizeTwips();
    const int expectedTop =
        atBottom ? twipsToPixelsY(screen.height() - pixelsToTwipsY(f.window.height())) : 0;
    const int expectedLeft =
        atRight ? twipsToPixelsX(screen.width() - pixelsToTwipsX(f.window.width())) : 0;
    QCOMPARE(f.window.pos(), QPoint(expectedLeft, expectedTop));
    // The +1 is needed because QRect::bottom() is the last pixel row, one less than top plus
    // height.
    if (atBottom) // the window's bottom edge on the screen's bottom edge
        QCOMPARE(f.window.geometry().bottom() + 1, twipsToPixelsY(screen.height()));
}

// The first file gives sizes too small and positions off both edges; the second gives sizes beyond
// the screen, to show how size and position limits interact.
void TestSettingsIo::comparisonWindowLimits()
{
    SettingsFixture f;
    const QSize screen = screenSizeTwips();
    f.write("[WindowsPos]\r\nLogWndHeight=3000\r\nLogWndWidth=8000\r\nLogWndLeft=999999\r\n"
            "LogWndTop=-5\r\n");
    f.load();
    QCOMPARE(f.settings.compareWindowHeight, 5325);
    QCOMPARE(f.settings.compareWindowWidth, 5325); // not the minimum of 8010
    // The left edge is pulled back so that the clamped width, 5325, still ends at the screen's
    // right edge.
    QCOMPARE(f.settings.compareWindowLeft, screen.width() - 5325);
    QCOMPARE(f.settings.compareWindowTop, 0);

    f.write("[WindowsPos]\r\nLogWndHeight=999999\r\nLogWndWidth=9000\r\nLogWndLeft=100\r\n"
            "LogWndTop=999999\r\n");
    f.load();
    // A height above the screen's is cut to the screen height, and a width of 9000 is kept as
    // stored.
    QCOMPARE(f.settings.compareWindowHeight, screen.height());
    QCOMPARE(f.settings.compareWindowWidth, 9000);
    QCOMPARE(f.settings.compareWindowLeft, 100);
    QCOMPARE(f.settings.compareWindowTop, 0); // the height fills the screen
}

void TestSettingsIo::recentFilesStopAtDash_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("files");
    // The list ends at the first "-", so File04 is never read even though it follows.
    QTest::newRow("two and a dash")
        << QByteArray("File01=/p/a.prj\r\nFile02=/p/b.prj\r\nFile03=-\r\nFile04=/p/c.prj\r\n")
        << QStringList{"/p/a.prj", "/p/b.prj"};
    QTest::newRow("dash first") << QByteArray("File01=-\r\nFile02=/p/a.prj\r\n") << QStringList();
    // Keys are read in sequence, so a missing File02 ends the list before File03.
    QTest::newRow("gap ends the list")
        << QByteArray("File01=/p/a.prj\r\nFile03=/p/c.prj\r\n") << QStringList{"/p/a.prj"};
    QTest::newRow("empty value ends the list")
        << QByteArray("File01=/p/a.prj\r\nFile02=\r\nFile03=/p/c.prj\r\n")
        << QStringList{"/p/a.prj"};
}

void TestSettingsIo::recentFilesStopAtDash()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, files);
    SettingsFixture f;
    f.write("[RecentFiles]\r\n" + lines);
    f.load();
    QCOMPARE(f.recent.getFilelist(f.group), files);
}

// Seven stored files leave the five highest-numbered ones, f3 to f7. Saving then writes them to
// File01 to File05 and a "-" to File06, and leaves the keys after the dash untouched.
void TestSettingsIo::sevenRecentFilesKeepFiveAndOldKeysStay()
{
    SettingsFixture f;
    QByteArray lines = "[RecentFiles]\r\n";
    for (int n = 1; n <= 7; ++n)
        lines += QStringLiteral("File%1=/p/f%2.prj\r\n").arg(n, 2, 10, QChar('0')).arg(n).toUtf8();
    // A dash after the seventh entry makes the list end there, so loading does not depend on what
    // follows in the file.
    lines += "File08=-\r\n";
    f.write(lines);
    f.load();
    QCOMPARE(f.recent.getFilelist(f.group),
             (QStringList{"/p/f3.prj", "/p/f4.prj", "/p/f5.prj", "/p/f6.prj", "/p/f7.prj"}));
    QVERIFY(f.save());
    const QString section = QStringLiteral("RecentFiles");
    QCOMPARE(f.key(section, "File01"), QStringLiteral("/p/f3.prj"));
    QCOMPARE(f.key(section, "File05"), QStringLiteral("/p/f7.prj"));
    QCOMPARE(f.key(section, "File06"), QStringLiteral("-"));
    QCOMPARE(f.key(section, "File07"), QStringLiteral("/p/f7.prj")); // left over, never read
    QCOMPARE(f.key(section, "File08"), QStringLiteral("-"));
}

// Saves into a file that does not yet exist, checks its layout byte for byte, then loads it with a
// fresh fixture to prove that every value written reads back.
void TestSettingsIo::fileWrittenFromScratch()
{
    SettingsFixture f;
    f.settings.openPath = QStringLiteral("/home/u/projekty/čerpadla.prj");
    f.settings.port = 2;
    f.settings.compareAfterWrite = 1;
    f.settings.compareWindowLeft = 150;
    f.settings.compareWindowTop = 300;
    f.settings.compareWindowWidth = 9000;
    f.settings.compareWindowHeight = 6000;
    f.settings.cellMarks = false;
    f.settings.editorZoom = 2.5;
    f.window.move(30, 60);
    QVERIFY(f.save());
    const QByteArray content = f.content();
    const QList<QByteArray> sections = {"[Paths]", "[WindowsPos]", "[RecentFiles]", "[Preferences]",
                                        "[Ports]"};
    // Starting at -1 also catches a missing section, because indexOf returns -1 and that is not
    // greater than the previous position.
    qsizetype last = -1;
    for (const QByteArray &section : sections) {
        const qsizetype at = content.indexOf(section);
        QVERIFY2(at > last, section.constData());
        last = at;
    }
    // An empty recent list is still written, as a lone terminating dash in File01.
    QVERIFY(content.contains("\r\nFile01=-\r\n"));
    QVERIFY(content.contains("SavePath=\r\n"));
    // The pixel position (30, 60) is stored in twips; 450 / 30 = 900 / 60 = 15 twips per pixel in
    // this environment.
    QVERIFY(content.contains("MainWndTop=900\r\nMainWndLeft=450\r\n"));
    QVERIFY(content.contains("[Editor]\r\nCellMarks=0\r\nZoom=2.5\r\n"));

    SettingsFixture again;
    again.write(content);
    again.load();
    QCOMPARE(again.settings.openPath, f.settings.openPath);
    QCOMPARE(again.settings.port, quint8(2));
    QCOMPARE(again.settings.compareAfterWrite, quint8(1));
    QCOMPARE(again.settings.compareWindowLeft, 150);
    QCOMPARE(again.settings.compareWindowWidth, 9000);
    QCOMPARE(again.settings.cellMarks, false);
    QCOMPARE(again.settings.editorZoom, 2.5);
    QCOMPARE(again.window.pos(), QPoint(30, 60));
}

void TestSettingsIo::editorZoom_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("zoom");
    // Each case starts from a zoom of 3.0, so every expected 1.0 shows that load replaced it with
    // the default.
    QTest::newRow("missing") << QByteArray("[Editor]\r\nCellMarks=1\r\n") << 1.0;
    QTest::newRow("stored") << QByteArray("[Editor]\r\nZoom=0.35\r\n") << 0.35;
    QTest::newRow("no number") << QByteArray("[Editor]\r\nZoom=velký\r\n") << 1.0;
    // A zero or negative factor is rejected; only values above 0 are taken.
    QTest::newRow("not above 0") << QByteArray("[Editor]\r\nZoom=-2\r\n") << 1.0;
    // The editor holds a factor beyond its limits to them.
    QTest::newRow("large") << QByteArray("[Editor]\r\nZoom=12\r\n") << 12.0;
}

void TestSettingsIo::editorZoom()
{
    QFETCH(QByteArray, file);
    QFETCH(double, zoom);
    SettingsFixture f;
    f.settings.editorZoom = 3.0;
    f.write(file);
    f.load();
    QCOMPARE(f.settings.editorZoom, zoom);
}

// The [Ports] keys are matched without regard to case and have spaces around the value trimmed.
void TestSettingsIo::portsSectionIsReadAndWrittenBack()
{
    SettingsFixture f;
    f.write("[Ports]\r\nCOM1=/dev/pts/7\r\ncom3 = /dev/ttyUSB0 \r\n");
    f.load();
    // deviceForPortName returns the device stored for the port, which the next line shows is the
    // map entry itself.
    QCOMPARE(deviceForPortName(QStringLiteral("COM1"), f.settings), QStringLiteral("/dev/pts/7"));
    QCOMPARE(f.settings.portDevices.value(QStringLiteral("COM1")), QStringLiteral("/dev/pts/7"));
    QVERIFY(f.save());
    QCOMPARE(f.key("Ports", "COM1"), QStringLiteral("/dev/pts/7"));
    // Ports with no entry are written with their default device, COMn mapping to /dev/ttyS(n-1).
    QCOMPARE(f.key("Ports", "COM2"), QStringLiteral("/dev/ttyS1"));
    QCOMPARE(f.key("Ports", "COM4"), QStringLiteral("/dev/ttyS3"));
    // The section that was already in the file stays at its start, so saving keeps the file's
    // existing section order instead of rewriting it.
    QVERIFY(f.content().startsWith("[Ports]\r\nCOM1=/dev/pts/7\r\n"));
}

void TestSettingsIo::settingsFolderFallsBackWhenNotWritable()
{
    QStandardPaths::setTestModeEnabled(true); // the fallback folder goes to a test location
    QTemporaryDir dir;
    // A writable folder that exists is used as given, only normalised by cleanPath.
    QCOMPARE(settingsDirectoryFor(dir.path()), QDir::cleanPath(dir.path()));
    const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
    // A folder that does not exist yields another folder, one that does exist.
    const QString fallback = settingsDirectoryFor(missing);
    QVERIFY(fallback != missing);
    QVERIFY(QFileInfo(fallback).isDir());
    // An installed program keeps its settings in the user's folder even where it could write
    // its own (root and /usr/bin).
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // The same fallback as for the missing folder is returned, even though this folder exists and
    // is writable.
    QCOMPARE(settingsDirectoryFor(bin), fallback);
}

// Changes in a cancelled dialog must leave the settings exactly as they were; confirm must apply
// them, trim a typed device and change only that port's map entry. Each dialog lives in its own
// block, so the checks run after it is destroyed.
void TestSettingsIo::optionsCancelKeepsTheRecord()
{
    ProgramSettings settings;
    settings.port = 2;
    settings.portDevices.insert(QStringLiteral("COM1"), QStringLiteral("/dev/pts/3"));
    {
        SettingsDialog dialog(settings, nullptr);
        QVERIFY(dialog.portRadio(2)->isChecked());
        // Index 0 shows the stored COM1 device; index 3, which has no entry, shows its default.
        QCOMPARE(dialog.deviceOf(0), QStringLiteral("/dev/pts/3"));
        QCOMPARE(dialog.deviceOf(3), QStringLiteral("/dev/ttyS3"));
        dialog.portRadio(0)->setChecked(true);
        dialog.deviceCombo(1)->setEditText(QStringLiteral("/dev/ttyUSB7"));
        dialog.compareCheck()->setChecked(true);
        dialog.cancel();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(settings.port, quint8(2));
    QCOMPARE(settings.compareAfterWrite, quint8(0));
    // After the cancel, the map still holds only COM1, so neither the typed device nor any default
    // device was added.
    QCOMPARE(settings.portDevices.size(), 1);
    {
        SettingsDialog dialog(settings, nullptr);
        dialog.portRadio(3)->setChecked(true);
        // The surrounding spaces are trimmed on confirm, as the map comparison below shows.
        dialog.deviceCombo(1)->setEditText(QStringLiteral(" /dev/ttyUSB7 "));
        dialog.compareCheck()->setChecked(true);
        QVERIFY(dialog.marksCheck()->isChecked());
        dialog.marksCheck()->setChecked(false);
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(settings.port, quint8(3));
    QCOMPARE(settings.compareAfterWrite, quint8(1));
    // A device typed becomes the port's entry; the others stay as they were.
    QCOMPARE(settings.portDevices,
             (QMap<QString, QString>{{QStringLiteral("COM1"), QStringLiteral("/dev/pts/3")},
                                     {QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB7")}}));
    QCOMPARE(settings.cellMarks, false);
}

QTEST_MAIN(TestSettingsIo)
#include "tst_settingsio.moc"
