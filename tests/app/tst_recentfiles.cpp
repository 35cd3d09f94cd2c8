/*
 * Tests RecentFilesMenu against a File menu built like the main window's. Each test builds a
 * FileMenu, which adds one recent-files group at position 6, then opens files through fileAccess.
 * It checks the result three ways: as the menu's captions, as the command identifiers on the
 * group's entries, and as the list from getFilelist. The later tests also check that triggering an
 * entry, or firing a command value, emits recentFileClick with the group and file, until unhook is
 * called.
 */
#include "app/mainwindow/recentfiles.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;

// The File menu as the main window builds it, with the program's one group at position 6.
class FileMenu
{
public:
    FileMenu()
        : menu(bar.addMenu(QStringLiteral("&Soubor")))
        , recent(&bar)
    {
        // A "-" in this list stands for a separator, the same marker entries() prints back, so the
        // expected lists read like the menu.
        for (const char *text : {"&Nový", "&Otevřít...", "&Uložit", "Uložit &jako...", "-",
                                 "&Informace o projektu...", "-", "&Konec"}) {
            if (QByteArray(text) == "-")
                menu->addSeparator();
            else
                menu->addAction(QString::fromUtf8(text));
        }
        // The tests expect the group to go above the separator at index 6, with a new separator
        // before it, and to show nothing until the first file arrives.
        group = recent.addGroup(QStringLiteral("Recent project files"), menu, false, 6,
                                RecentFilesMenu::SeparatorBefore);
    }

    // The menu as text: "-" for separators, captions otherwise.
    QStringList entries() const
    {
        QStringList result;
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions)
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }
    // Just the group's captions, top to bottom.
    QStringList recentEntries() const
    {
        QStringList result;
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions) {
            // Only actions belonging to a recent-files group carry a nonzero command identifier,
            // so the menu's own entries and separators drop out here.
            if (RecentFilesMenu::commandId(action) != 0)
                result.append(action->text());
        }
        return result;
    }
    void open(std::initializer_list<const char *> files)
    {
        for (const char *file : files)
            recent.fileAccess(QString::fromUtf8(file), group);
    }

    // Members are built in declaration order: bar must exist before menu takes bar.addMenu() and
    // before recent is given &bar.
    QMenuBar bar;
    QMenu *menu;
    RecentFilesMenu recent;
    // Zero until the constructor stores the identifier that addGroup returns.
    quint16 group = 0;
};

class TestRecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstGroupGetsIdentifierOne();
    void noExtraSeparatorBeforeAnyFile();
    void firstFileOpensTheGroupAboveTheMenusSeparator();
    void newestFirstAndReopenedMovesUp();
    void letterCaseFollowsTheLatestCall();
    void sixthFileDropsTheOldest();
    void fileListRoundTrip();
    void commandValuesRaiseTheirFile_data();
    void commandValuesRaiseTheirFile();
    void menuChoiceReachesTheEventUntilUnhooked();
    void ampersandInFileNameIsText();
};

void TestRecentFiles::firstGroupGetsIdentifierOne()
{
    FileMenu file;
    QCOMPARE(file.group, quint16(1));
    QMenu other;
    // Group identifiers count up per RecentFilesMenu, so the second group added, even on another
    // menu, gets 2.
    QCOMPARE(file.recent.addGroup(QStringLiteral("x"), &other, true, 0, 0), quint16(2));
}

void TestRecentFiles::noExtraSeparatorBeforeAnyFile()
{
    FileMenu file;
    QCOMPARE(file.entries(), (QStringList{"&Nový", "&Otevřít...", "&Uložit", "Uložit &jako...", "-",
                                          "&Informace o projektu...", "-", "&Konec"}));
}

void TestRecentFiles::firstFileOpensTheGroupAboveTheMenusSeparator()
{
    FileMenu file;
    // After these two files the menu reads Informace(5), new separator(6), b(7), a(8), the menu's
    // own separator(9), Konec(10).
    file.open({"/p/a.prj", "/p/b.prj"});
    QCOMPARE(file.entries(), (QStringList{"&Nový", "&Otevřít...", "&Uložit", "Uložit &jako...", "-",
                                          "&Informace o projektu...", "-", "&1. /p/b.prj",
                                          "&2. /p/a.prj", "-", "&Konec"}));
    // The newest entry carries the command identifier of the highest slot in use.
    QCOMPARE(RecentFilesMenu::commandId(file.menu->actions().at(7)), 258);
    QCOMPARE(RecentFilesMenu::commandId(file.menu->actions().at(8)), 257);
}

void TestRecentFiles::newestFirstAndReopenedMovesUp()
{
    FileMenu file;
    file.open({"A", "B", "C"});
    QCOMPARE(file.recentEntries(), (QStringList{"&1. C", "&2. B", "&3. A"}));
    // Reopening a listed file moves it to entry 1 rather than adding a duplicate, and the others
    // shift down by one.
    file.open({"A"});
    QCOMPARE(file.recentEntries(), (QStringList{"&1. A", "&2. C", "&3. B"}));
    // getFilelist returns oldest first, the reverse of the menu order.
    QCOMPARE(file.recent.getFilelist(file.group), (QStringList{"B", "C", "A"}));
}

void TestRecentFiles::letterCaseFollowsTheLatestCall()
{
    FileMenu file;
    // The third path matches the first regardless of case, so it replaces that entry and takes the
    // newest spelling.
    file.open({"/p/Linka.prj", "/p/other.prj", "/p/LINKA.PRJ"});
    QCOMPARE(file.recentEntries(), (QStringList{"&1. /p/LINKA.PRJ", "&2. /p/other.prj"}));
}

void TestRecentFiles::sixthFileDropsTheOldest()
{
    FileMenu file;
    file.open({"1", "2", "3", "4", "5", "6"});
    QCOMPARE(file.recentEntries(), (QStringList{"&1. 6", "&2. 5", "&3. 4", "&4. 3", "&5. 2"}));
    // With five files shown: 8 original entries, plus 1 added separator, plus 5 group entries
    // gives 14.
    QCOMPARE(file.entries().size(), 8 + 1 + 5);
    QCOMPARE(file.recent.getFilelist(file.group), (QStringList{"2", "3", "4", "5", "6"}));
}

void TestRecentFiles::fileListRoundTrip()
{
    FileMenu first;
    first.open({"A", "B", "C"});
    const QStringList list = first.recent.getFilelist(first.group);
    QCOMPARE(list, (QStringList{"A", "B", "C"}));

    FileMenu second;
    // setFileList takes the oldest-first list from getFilelist and rebuilds the same menu order.
    second.recent.setFileList(second.group, list);
    QCOMPARE(second.entries(), first.entries());
    QVERIFY(second.recent.getFilelist(second.group).size() == 3);
    // A group that never saw a file yields an empty list.
    QVERIFY(FileMenu().recent.getFilelist(1).isEmpty());
}

void TestRecentFiles::commandValuesRaiseTheirFile_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("raised"); // empty: nothing raised
    // After A, B, C: slot 1 (257) holds C but its entry is the oldest, numbered 3.
    QTest::newRow("257 is entry 3") << 257 << "A";
    // 259 is the third slot used after three files and raises the newest file.
    QTest::newRow("259 is entry 1") << 259 << "C";
    // 260 is within group 1's numbering but no file fills that slot, so nothing is raised.
    QTest::newRow("unused slot") << 260 << "";
    // 513 belongs to a second group that this FileMenu never added.
    QTest::newRow("other group") << 513 << "";
    QTest::newRow("plain menu entry") << 0 << "";
    QTest::newRow("negative") << -257 << "";
}

void TestRecentFiles::commandValuesRaiseTheirFile()
{
    QFETCH(int, command);
    QFETCH(QString, raised);
    FileMenu file;
    file.open({"A", "B", "C"});
    QSignalSpy spy(&file.recent, &RecentFilesMenu::recentFileClick);
    // Only a value that names a filled slot of an existing group emits recentFileClick.
    file.recent.fireRFEvent(command);
    if (raised.isEmpty()) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<quint16>(), file.group);
        QCOMPARE(spy.at(0).at(1).toString(), raised);
    }
}

void TestRecentFiles::menuChoiceReachesTheEventUntilUnhooked()
{
    FileMenu file;
    file.open({"/p/a.prj", "/p/b.prj"});
    QSignalSpy spy(&file.recent, &RecentFilesMenu::recentFileClick);
    file.menu->actions().at(8)->trigger(); // "&2. /p/a.prj"
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("/p/a.prj"));
    file.menu->actions().at(0)->trigger(); // "&Nový" carries no identifier
    QCOMPARE(spy.count(), 1);
    // After unhook, menu choices no longer reach recentFileClick.
    file.recent.unhook();
    file.menu->actions().at(7)->trigger();
    QCOMPARE(spy.count(), 1);
}

void TestRecentFiles::ampersandInFileNameIsText()
{
    FileMenu file;
    file.open({"/p/R&D.prj"});
    // The caption doubles the ampersand so Qt shows it as text instead of a shortcut marker, while
    // the stored file name keeps the single one.
    QCOMPARE(file.recentEntries(), QStringList{"&1. /p/R&&D.prj"});
    QCOMPARE(file.recent.getFilelist(file.group), QStringList{"/p/R&D.prj"});
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
