// Every caption of the main window and the dialogs is whole: no label, button, check box or frame
// title is wider or taller than the room its control gives it, and nothing sits on a frame's
// title. The positions come in twips for a narrower font than the one shipped, so this walks the
// real windows in the real font, at scale factor 1 and again (in a child process) at 1.5 and 2.

#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/calibrationdialog.h"
#include "app/dialogs/comparisonwindow.h"
#include "app/dialogs/projectpropertiesdialog.h"
#include "app/dialogs/settingsdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/modulecommandshost.h"
#include "controls.h"
#include "editor/limitinputdialog.h"
#include "model/programsettings.h"
#include "scripteduserinterface.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// The text as drawn: access-key marks removed, "&&" shown as "&".
QString shownText(QString text)
{
    // Each "&" and the character after it become that character alone, so "&Soubor" gives "Soubor"
    // and "&&" gives "&". A single "&" at the very end is left in place, because nothing follows
    // it to match.
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return text.replace(mark, QStringLiteral("\\1"));
}

QString describe(const QWidget *widget, const QString &text, const QSize &need, const QRect &room)
{
    // Formats one failure line from the control's class, its shown text, the space the text needs
    // and the space it has.
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// Where the control draws its caption.
QRect textRoom(const QWidget *widget)
{
    // For push buttons, check boxes and radio buttons, the style's contents sub-rectangle is used,
    // which leaves out the indicator and the frame padding. The option is filled from the widget
    // alone, and the rectangle is in the widget's own coordinates.
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (const auto *radio = qobject_cast<const QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    // Every other control gets its whole contents rectangle.
    return widget->contentsRect();
}

// Where the caption's text lies in its parent's coordinates; empty for controls not checked.
QRect textArea(const QWidget *widget)
{
    // Measures a single line of the shown text at the control's font and places it as the control
    // draws it: labels by their own alignment, check boxes and radio buttons left-aligned and
    // vertically centred in their text room. The result is moved by the widget's position into its
    // parent's coordinates, the same coordinates as its siblings' geometry.
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const QSize size(metrics.horizontalAdvance(shownText(label->text())), metrics.height());
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                   label->contentsRect())
            .translated(label->pos());
    }
    if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget)) {
        const auto *button = static_cast<const QAbstractButton *>(widget);
        const QRect room = textRoom(button);
        const QSize size(metrics.horizontalAdvance(shownText(button->text())), metrics.height());
        return QStyle::alignedRect(button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                   size, room)
            .translated(button->pos());
    }
    // Other kinds of control return an empty rectangle, and cutTexts skips the overlap check for
    // them.
    return QRect();
}

// A sibling that hides what lies beneath it: any control but a bare box; for a caption, only its
// text.
QRect coverOf(const QWidget *sibling)
{
    // Hidden siblings and separate windows cover nothing.
    if (sibling->isHidden() || sibling->isWindow())
        return QRect();
    const QByteArray kind = sibling->metaObject()->className();
    // The class name must match exactly, so only plain QWidget and QFrame containers are ignored;
    // their subclasses still count as covers.
    if (kind == "QWidget" || kind == "QFrame")
        return QRect();
    // A caption covers only its text, so a label's empty space beside its text may overlap a
    // neighbour without being reported.
    if (qobject_cast<const QLabel *>(sibling) || qobject_cast<const QCheckBox *>(sibling) ||
        qobject_cast<const QRadioButton *>(sibling))
        return textArea(sibling);
    return sibling->geometry();
}

// Every caption in the window that does not fit, one line each.
QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    // findChildren searches recursively, so controls inside frames and nested containers are
    // checked as well.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        // Separate windows and the controls on a tool bar are left out of this walk.
        if (widget->isWindow() || qobject_cast<const QToolBar *>(widget->parentWidget()))
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        QString text;
        QSize need;
        QRect room;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            // Wrapped and rich-text labels are skipped, because a single-line width says nothing
            // about whether they fit.
            if (label->wordWrap() || label->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(label->text()))
                continue;
            text = label->text();
            room = label->contentsRect();
        } else if (const auto *tool = qobject_cast<const QToolButton *>(widget)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            // Picture and caption: the button's own wish is what it needs.
            text = tool->text();
            // Only a tool button with text, smaller than its size hint in either direction, is
            // reported. It is then left out of the other checks.
            if (!text.isEmpty() && (tool->width() < tool->sizeHint().width() ||
                                    tool->height() < tool->sizeHint().height()))
                cut.append(describe(tool, text, tool->sizeHint(), tool->rect()));
            continue;
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            text = button->text();
            room = textRoom(button);
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            text = group->title();
            // The room for the title is the frame's top strip down to where its contents start:
            // the adjustment leaves a height equal to contentsRect().top(). For example, a
            // 120-pixel frame whose contents start at 20 gets a strip 20 pixels high.
            room = group->rect().adjusted(0, 0, 0, -group->height() + group->contentsRect().top());
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        const QString shown = shownText(text);
        need = QSize(metrics.horizontalAdvance(shown), metrics.height());
        // Either dimension too small is reported; the overlap and frame checks still run for the
        // same control.
        if (need.width() > room.width() || need.height() > room.height())
            cut.append(describe(widget, shown, need, room));
        // No other control covers the text.
        const QRect area = textArea(widget);
        if (!area.isEmpty() && !widget->isHidden()) {
            const QList<QWidget *> siblings =
                widget->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (const QWidget *sibling : siblings) {
                const QRect cover = sibling == widget ? QRect() : coverOf(sibling);
                if (cover.intersects(area))
                    cut.append(QStringLiteral("%1 \"%2\" is covered by %3 \"%4\"")
                                   .arg(QString::fromLatin1(widget->metaObject()->className()),
                                        shown,
                                        QString::fromLatin1(sibling->metaObject()->className()),
                                        sibling->objectName()));
            }
        }
        // A control inside a frame stays below the frame's title.
        const auto *frame = qobject_cast<const QGroupBox *>(widget->parentWidget());
        // widget->y() and the frame's contentsRect() are both in the frame's coordinates, so a
        // control above the first content row overlaps the title.
        if (frame && widget->y() < frame->contentsRect().top())
            cut.append(QStringLiteral("%1 \"%2\" sits on the title of \"%3\" (%4 < %5)")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), shown,
                                frame->title())
                           .arg(widget->y())
                           .arg(frame->contentsRect().top()));
    }
    return cut;
}

// A started main window on a settings file of its own.
class StartedWindow
{
public:
    // Declaration order matters: dir comes before settings, whose initializer uses it, and fixture
    // comes before window, which receives pointers to its members.
    StartedWindow()
        : settings(dir.filePath(QStringLiteral("settings.ini")))
        , window(settings, nullptr, &fixture.ui, &fixture.busy)
    {
        // Records whether setup succeeded, so each test can check it before measuring anything.
        started = window.setUpContents();
        window.show();
    }

    UiFixture fixture;
    QTemporaryDir dir;
    QString settings;
    MainWindow window;
    bool started = false;
};

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindow();
    void dialogs_data();
    void dialogs();
    void otherScaleFactors_data();
    void otherScaleFactors();
};

void TestTextFit::mainWindow()
{
    StartedWindow w;
    QVERIFY(w.started);
    // Waiting for the window to be exposed lets the layout settle before sizes are read.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QStringList cut = cutTexts(&w.window);
    // The measurement button also shows its other caption.
    control<QToolButton>(w.window, "measureButton")->setText(QStringLiteral("&Vypnout"));
    cut += cutTexts(&w.window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestTextFit::dialogs_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name : {"options", "properties", "limit", "calibration", "about", "compare"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTextFit::dialogs()
{
    QFETCH(QString, dialog);
    StartedWindow w;
    QVERIFY(w.started);
    // owned is declared after w, so it is destroyed first and each dialog is deleted before the
    // main window that is its parent.
    std::unique_ptr<QWidget> owned;
    QWidget *shown = nullptr;
    if (dialog == QLatin1String("options")) {
        owned = std::make_unique<SettingsDialog>(w.window.settings(), &w.window);
    } else if (dialog == QLatin1String("properties")) {
        owned =
            std::make_unique<ProjectPropertiesDialog>(w.window.document(), w.fixture.ui, &w.window);
    } else if (dialog == QLatin1String("limit")) {
        auto box = std::make_unique<LimitInputDialog>(&w.window);
        // Gives the label a caption, since cutTexts skips controls whose text is empty.
        box->quantityLabel->setText(QStringLiteral("V"));
        owned = std::move(box);
    } else if (dialog == QLatin1String("calibration")) {
        owned = std::make_unique<CalibrationDialog>(w.window.modules().session(),
                                                    w.window.document(), &w.window);
    } else if (dialog == QLatin1String("about")) {
        owned = std::make_unique<AboutDialog>(&w.window, QString());
    } else if (dialog == QLatin1String("compare")) {
        // The comparison window belongs to the modules, so it is only shown and read here, not
        // owned.
        w.window.modules().showComparison();
        shown = w.window.modules().compareWindow();
    }
    if (owned) {
        owned->show();
        shown = owned.get();
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QStringList cut = cutTexts(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestTextFit::otherScaleFactors_data()
{
    QTest::addColumn<QString>("factor");
    QTest::newRow("1.5") << QStringLiteral("1.5");
    QTest::newRow("2") << QStringLiteral("2");
}

void TestTextFit::otherScaleFactors()
{
    QFETCH(QString, factor);
    // The scale factor is read when the application starts: the same checks in a new process.
    QProcess child;
    // The child inherits this process's environment with only the scale factor added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    child.setProcessEnvironment(environment);
    // Merging the channels lets readAll return stdout and stderr together as the failure message.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Only the named test functions run in the child, so it does not start otherScaleFactors
    // again.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("mainWindow"), QStringLiteral("dialogs")});
    // The timeout is 120000 ms, two minutes, for the child to run all its windows and dialogs.
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
