// Pictures of the windows for the user guide and for looking at them under another palette or
// scale: with VORLIX_SCREENSHOT_DIR set (and VORLIX_SCREENSHOT_DARK for a dark palette), every
// window is saved there as a PNG. Skipped otherwise. Run it on a real display (Xvfb) with
// QT_QPA_PLATFORM=xcb, and with QT_SCALE_FACTOR=2 for the large scale.

#include "app/documentcommands.h"
#include "app/mainwindow.h"
#include "app/projectdocument.h"
#include "app/projectlifecycle.h"
#include "controls.h"
#include "editor/switchesview.h"
#include "startedwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

const QString Fixtures = QStringLiteral(VORLIX_FIXTURES_DIR);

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

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWindow();

private:
    void save(QWidget *window, const QString &name);
    // Opens a modal dialog with `open`, saves it and closes it again.
    void saveDialog(const std::function<void()> &open, const QString &name);

    QDir m_folder;
};

void TestScreenshots::initTestCase()
{
    const QByteArray folder = qgetenv("VORLIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("VORLIX_SCREENSHOT_DIR is not set");
    m_folder = QDir(QString::fromLocal8Bit(folder));
    m_folder.mkpath(QStringLiteral("."));
    if (!qgetenv("VORLIX_SCREENSHOT_DARK").isEmpty())
        QApplication::setPalette(darkPalette());
}

void TestScreenshots::save(QWidget *window, const QString &name)
{
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);
    QVERIFY(window->grab().save(m_folder.filePath(name + QStringLiteral(".png"))));
}

void TestScreenshots::saveDialog(const std::function<void()> &open, const QString &name)
{
    bool seen = false;
    QTimer::singleShot(500, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        seen = dialog != nullptr;
        if (!dialog)
            return;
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
    StartedWindow w;
    w.window.lifecycle().LoadRecent(Fixtures + QStringLiteral("/example.prj"));
    // The whole range in the window, with a measured input on it.
    pucSwitches *editor = control<pucSwitches>(w.window, "pucSwitches");
    editor->setZoom(0.01);
    editor->setLiveValue(3.3);
    w.window.show();
    w.window.move(20, 20);
    save(&w.window, QStringLiteral("hlavni-okno"));
    const QSize least = w.window.size();
    w.window.resize(least + QSize(400, 250));
    save(&w.window, QStringLiteral("hlavni-okno-zvetsene"));
    w.window.resize(least);

    // The context menu's "Vložit mez ..." asks for the value.
    saveDialog([&] { editor->splitAtValue(); }, QStringLiteral("vlozit-mez"));
    saveDialog([&] { w.window.mnCalibration_Click(); }, QStringLiteral("kalibrace"));
    const QList<QAction *> settings = w.window.menuBar()->actions().at(3)->menu()->actions();
    saveDialog([&] { settings.first()->trigger(); }, QStringLiteral("nastaveni"));

    control<DocumentCommands>(w.window, "documents")
        ->CompareWithFile(Fixtures + QStringLiteral("/pattern-eight-of-four.prj"));
    QWidget *comparison = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Výsledky porovnání"))
            comparison = window;
    }
    save(comparison, QStringLiteral("porovnani"));
    comparison->close();

    for (QToolButton *button : w.window.findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Průběh měření"))
            button->click();
    }
    QWidget *trend = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Průběh měření"))
            trend = window;
    }
    save(trend, QStringLiteral("prubeh"));
    trend->close();

    w.window.menuBar()->actions().at(4)->menu()->actions().first()->trigger(); // Příručka
    QTextBrowser *guide = nullptr;
    QTRY_VERIFY((guide = w.window.findChild<QTextBrowser *>()) && guide->isVisible());
    save(guide, QStringLiteral("prirucka"));
    guide->close();
    w.window.document().setModified(false);
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
