// The window under a light and a dark desktop palette: the grey boxes, the header band, the
// overview strip and the module-type list take their colours from the palette where the fixed
// colours of a light desktop would leave text unreadable. With VORLIX_SCREENSHOT_DIR set, the
// window is saved there as a picture under each palette.

#include "app/dialogs/aboutdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "controls.h"
#include "editor/panelcolours.h"
#include "editor/switchingtableview.h"
#include "editor/tableoverviewstrip.h"
#include "startedwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTest>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 64));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    return dark;
}

int contrast(const QColor &a, const QColor &b)
{
    return qAbs(a.lightness() - b.lightness());
}

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readableUnderEveryPalette_data();
    void readableUnderEveryPalette();
};

void TestPalette::readableUnderEveryPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestPalette::readableUnderEveryPalette()
{
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    {
        StartedWindow w;
        QVERIFY(w.started);
        const QPalette editor = control<SwitchingTableView>(w.window, "switchingTable")->palette();
        const QColor back = editor.color(QPalette::Window);
        if (dark) {
            QCOMPARE(back, darkPalette().color(QPalette::Button));
        } else {
            QCOMPARE(back, QColor(224, 224, 224)); // the tool's own grey on a light desktop
            QCOMPARE(control<QFrame>(w.window, "tableBorder")->palette().color(QPalette::Window),
                     QColor(224, 224, 224));
        }
        // The limit values and captions on the header band, and the strip, can be read.
        QVERIFY(contrast(panelText(editor), back) >= 100);
        QCOMPARE(control<QFrame>(w.window, "tableBorder")->palette().color(QPalette::Window), back);
        QCOMPARE(control<TableOverviewStrip>(w.window, "overviewStrip")
                     ->palette()
                     .color(QPalette::Window),
                 back);
        // The module-type list writes its compatible types in the palette's text colour.
        const QComboBox *types = control<QComboBox>(w.window, "hwTypeCombo");
        const QPalette list = QApplication::palette(types);
        const QColor typeText = types->itemData(3, Qt::ForegroundRole).value<QBrush>().color();
        QVERIFY(contrast(typeText, list.color(QPalette::Base)) >= 100);

        // The About box's heading and address can be read; on a light desktop the address is
        // the tool's own blue.
        AboutDialog about(&w.window, QString());
        const QColor aboutBack = about.palette().color(QPalette::Window);
        for (int line : {2, 6}) {
            const QLabel *label = about.line(line);
            const QColor text = label->palette().color(label->foregroundRole());
            QVERIFY2(contrastRatio(text, aboutBack) >= (dark ? 4.5 : 2.0),
                     qPrintable(text.name() + QLatin1Char(' ') + aboutBack.name()));
        }
        if (!dark)
            QCOMPARE(about.line(6)->palette().color(about.line(6)->foregroundRole()),
                     QColor(0, 0, 255));

        const QByteArray folder = qgetenv("VORLIX_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            w.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w.window));
            w.window.grab().save(QDir(QString::fromLocal8Bit(folder))
                                     .filePath(dark ? QStringLiteral("main-dark.png")
                                                    : QStringLiteral("main-light.png")));
        }
    }
    QApplication::setPalette(before);
}

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
