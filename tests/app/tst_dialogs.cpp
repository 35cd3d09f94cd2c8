/*
 * Exercises the application's dialogs and message-box handling with Qt Test. It covers the version
 * and Qt-version text helpers and the about dialog's layout with and without a system-information
 * program. It also covers the project properties dialog's OK, Cancel and Enter handling, including
 * its refusal of characters outside the file's code page, and how QtUserInterface answers and
 * places message boxes. Message boxes block the caller, so answerNextBox must be armed before the
 * call that opens one; its zero-delay timer then fires inside the box's own event loop. Each slot
 * builds its own objects.
 */
#include "app/common/qtuserinterface.h"
#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/projectpropertiesdialog.h"
#include "app/document/projectdocument.h"
#include "model/commandui.h"
#include "model/project.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

// Answers the next message box that opens by clicking the button with `caption` (or Escape when
// the caption is empty), and records the box's text.
void answerNextBox(const QString &caption, QString *text = nullptr)
{
    // The zero-delay timer only runs once control reaches an event loop, which for a blocking box
    // is the box's own exec loop, so the call must come just before the box is opened.
    QTimer::singleShot(0, [caption, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // No message box is active yet, so the lambda re-arms itself with the same arguments
            // and looks again on a later event-loop pass; it keeps polling like this until a box
            // appears.
            answerNextBox(caption, text);
            return;
        }
        // The text is read before answering, while the box is still open.
        if (text)
            *text = box->text();
        if (caption.isEmpty()) {
            // Escape leaves the choice to the box's escape button; the messageBoxAnswers rows show
            // the answer that gives, for example Ok for an Ok-only box.
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        if (caption == QLatin1String("Enter")) {
            // The caption "Enter" is reserved for pressing Return on the default button, so a
            // button with that exact caption cannot be clicked by caption.
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        const QList<QAbstractButton *> buttons = box->buttons();
        // Captions are compared with their mnemonic ampersands, as in "&Ano"; a caption that
        // matches no button clicks nothing and leaves the box open.
        for (QAbstractButton *button : buttons) {
            if (button->text() == caption)
                button->click();
        }
    });
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies rows to the slot of the same
// name without the suffix, which then runs once per row.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionLine_data();
    void versionLine();
    void aboutWithoutSystemInformation();
    void aboutWithSystemInformation();
    void aboutWidensForALongLine();
    void aboutShowsTheLicenceAndQt();
    void qtVersionLine_data();
    void qtVersionLine();
    void systemInformationLookUp();
    void propertiesShowTheProject();
    void propertiesOkMarksModifiedEvenUnchanged();
    void propertiesCancelChangesNothing();
    void propertiesEnterStartsANewLine();
    void propertiesRefuseWhatTheFileCannotHold();
    void charactersOutsideCodePage_data();
    void charactersOutsideCodePage();
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void boxesOpenOverTheMainWindow();
    void waitCursorNests();
};

void TestDialogs::versionLine_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("line");
    // Minor is zero-padded to two digits and revision to three, so 1, 1, 0 gives "1.01" and "000";
    // the "wide" row shows that longer values are printed in full, not cut.
    QTest::newRow("1.01") << 1 << 1 << 0 << "verze 1.01   rev. 000";
    QTest::newRow("2.05") << 2 << 5 << 12 << "verze 2.05   rev. 012";
    QTest::newRow("wide") << 10 << 123 << 4567 << "verze 10.123   rev. 4567";
}

void TestDialogs::versionLine()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, line);
    QCOMPARE(Vorlix::versionLine(major, minor, revision), line);
}

void TestDialogs::aboutWithoutSystemInformation()
{
    // An empty program path means there is no system-information program, so that button stays
    // hidden.
    AboutDialog about(nullptr, QString());
    QCOMPARE(about.windowTitle(), QStringLiteral("Vorlix"));
    QCOMPARE(about.line(2)->text(), QStringLiteral("Vorlix"));
    // The dialog shows the same text that versionLine gives for 1, 1, 0 in the first row above.
    QCOMPARE(about.line(3)->text(), QStringLiteral("verze 1.01   rev. 000"));
    QVERIFY(about.line(0)->text().isEmpty());
    QVERIFY(about.line(2)->font().bold());
    QVERIFY(about.line(6)->font().underline());
    QVERIFY(!about.line(4)->text().isEmpty());
    QVERIFY(about.systemInfoButton()->isHidden());
    // The OK button alone stands in the middle of the frame.
    const QRect ok = about.okButton()->geometry();
    // The one-pixel tolerance covers integer halving, e.g. a frame 301 wide halves to 150 while
    // the button centre may land on 151.
    QVERIFY(qAbs(ok.center().x() - about.infoFrame()->width() / 2) <= 1);
    // QRect::bottom() is inclusive, so bottom()+1 equal to the frame height means the button
    // touches the frame's lower edge.
    QCOMPARE(ok.bottom() + 1, about.infoFrame()->height());
    // Clicking OK sets the result without exec(); the dialog is never shown.
    about.okButton()->click();
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestDialogs::aboutWithSystemInformation()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("hardinfo"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A shell script that exits at once is enough; the dialog only needs an existing executable
    // path.
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    // The owner execute bit matters: systemInformationLookUp shows that a file without it is not
    // found.
    file.setPermissions(file.permissions() | QFile::ExeOwner);

    AboutDialog about(nullptr, program);
    QVERIFY(!about.systemInfoButton()->isHidden());
    // The button keeps the program path in its "tag" dynamic property.
    QCOMPARE(about.systemInfoButton()->property("tag").toString(), program);
    QCOMPARE(about.systemInfoButton()->toolTip(),
             QStringLiteral("Spuštění aplikace \"Informace o systému\"."));
    const QRect ok = about.okButton()->geometry();
    const QRect info = about.systemInfoButton()->geometry();
    // With both buttons on one row, the pair is centred as a whole.
    QCOMPARE(info.top(), ok.top());
    QVERIFY(ok.left() < info.left());
    // The gap right of the info button (right()+1 turns the inclusive edge into an exclusive one)
    // must equal the gap left of OK.
    QCOMPARE(about.infoFrame()->width() - (info.right() + 1), ok.left());
}

void TestDialogs::aboutWidensForALongLine()
{
    AboutDialog narrow(nullptr, QString());
    const int width = narrow.width();
    AboutDialog wide(nullptr, QString());
    wide.line(5)->setText(QString(120, QLatin1Char('W')));
    // Laying out again follows the longest line; the buttons follow the frame.
    wide.fitToContents();
    QVERIFY(wide.width() > width);
    // The right gap equals the left gap x(), so OK is still centred in the widened frame.
    QCOMPARE(wide.infoFrame()->width() - (wide.okButton()->geometry().right() + 1),
             wide.okButton()->x()); // still centred
}

// The licence in full, as the LICENSE file has it, the Qt version the program runs with, and
// "O Qt" opening Qt's own box; none of it hides the spec'd lines and buttons.
void TestDialogs::aboutShowsTheLicenceAndQt()
{
    AboutDialog about(nullptr, QString());
    QCOMPARE(about.licenceLine()->text(), QStringLiteral("Licence: MIT"));
    const QString licence = about.licenceText()->toPlainText();
    QVERIFY(about.licenceText()->isReadOnly());
    QVERIFY(licence.startsWith(QStringLiteral("MIT License")));
    QVERIFY(licence.contains(QStringLiteral("Copyright (c) 2026 Vorlix developers")));
    // Paragraphs joined into lines (the box wraps them), nothing of the text lost.
    QVERIFY(licence.contains(QStringLiteral("a copy of this software and associated")));
    QVERIFY(licence.contains(QStringLiteral("WITHOUT WARRANTY OF ANY KIND")));
    QVERIFY(licence.trimmed().endsWith(QStringLiteral("DEALINGS IN THE SOFTWARE.")));
    // Exactly four blank-line separators means five paragraphs survive, each joined onto fewer
    // lines.
    QCOMPARE(licence.count(QStringLiteral("\n\n")), 4);
    // qVersion() is the Qt the program runs with, not the one it was built against.
    QVERIFY(about.qtVersionLine()->text().startsWith(QStringLiteral("Qt ") +
                                                     QString::fromLatin1(qVersion())));
    // The maker's lines name no placeholder address.
    for (const QString &line : AboutDialog::makerLines())
        QVERIFY2(!line.contains(QStringLiteral("example.")), qPrintable(line));

    // The band stands under the logo and the frame, inside the dialog.
    const QRect frame = about.infoFrame()->geometry();
    const QRect text = about.licenceText()->geometry();
    // The licence box lies wholly below the information frame.
    QVERIFY(text.top() > frame.bottom());
    QVERIFY(text.right() <= about.width() &&
            about.aboutQtButton()->geometry().bottom() < about.height());
    // The About Qt button is right-aligned with the licence text.
    QCOMPARE(about.aboutQtButton()->geometry().right(), text.right());

    QCOMPARE(about.aboutQtButton()->text(), QStringLiteral("O &Qt"));
    QString shown;
    // Escape answers the box that the click opens; the recorded text must name the running Qt
    // version.
    answerNextBox(QString(), &shown);
    // The check below only holds because this click returns after the box has been answered.
    about.aboutQtButton()->click();
    QVERIFY2(shown.contains(QString::fromLatin1(qVersion())), qPrintable(shown));
}

void TestDialogs::qtVersionLine_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("builtWith");
    QTest::addColumn<QString>("line");
    // The same running and build versions give a single version.
    QTest::newRow("same") << "6.4.2"
                          << "6.4.2"
                          << "Qt 6.4.2";
    // A different build version is added in brackets after the running one.
    QTest::newRow("newer at run time") << "6.4.3"
                                       << "6.4.2"
                                       << "Qt 6.4.3 (sestaveno s Qt 6.4.2)";
    // An empty build version is treated as unknown and left out.
    QTest::newRow("unknown build") << "6.4.2"
                                   << ""
                                   << "Qt 6.4.2";
}

void TestDialogs::qtVersionLine()
{
    QFETCH(QString, running);
    QFETCH(QString, builtWith);
    QFETCH(QString, line);
    QCOMPARE(qtVersionText(running, builtWith), line);
}

void TestDialogs::systemInformationLookUp()
{
    QTemporaryDir empty;
    // An empty folder yields an empty path.
    QVERIFY(findSystemInfoProgram({empty.path()}).isEmpty());
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kinfocenter"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The file exists but lacks the execute bit, so it is still not found.
    QVERIFY(findSystemInfoProgram({dir.path()}).isEmpty()); // not executable
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    // Once it is executable, the full path is returned.
    QCOMPARE(findSystemInfoProgram({dir.path()}), program);
}

void TestDialogs::propertiesShowTheProject()
{
    Project project;
    project.setDescription(QStringLiteral("Čerpadla\nhala B"));
    project.setDateTimeText(QStringLiteral("8.1.2004 14:05:09"));
    ProjectDocument document;
    // The dialog reads the project from the document when it is built, which is why a second
    // dialog is built after the second replace below.
    document.replace(project);
    ProjectPropertiesDialog dialog(document, consoleUserInterface(), nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Informace o projektu"));
    QCOMPARE(dialog.descriptionEdit()->toPlainText(), QStringLiteral("Čerpadla\nhala B"));
    QCOMPARE(dialog.lastSavedLabel()->text(), QStringLiteral("8.1.2004 14:05:09"));

    // The widest date is shown whole, inside the dialog, right of its caption.
    project.setDateTimeText(QStringLiteral("28.12.2026 19:32:28"));
    document.replace(project);
    ProjectPropertiesDialog wide(document, consoleUserInterface(), nullptr);
    const QLabel *date = wide.lastSavedLabel();
    // A label at least as wide as its size hint shows the longest date whole; the message prints
    // both widths on failure.
    QVERIFY2(
        date->width() >= date->sizeHint().width(),
        qPrintable(QStringLiteral("%1 < %2").arg(date->width()).arg(date->sizeHint().width())));
    QVERIFY(date->geometry().right() < wide.width());
    QVERIFY(wide.okButton()->geometry().right() < wide.width());
}

void TestDialogs::propertiesOkMarksModifiedEvenUnchanged()
{
    Project project;
    project.setDescription(QStringLiteral("beze změny"));
    ProjectDocument document;
    document.replace(project);
    // The spy counts modifiedChanged emissions from here on.
    QSignalSpy changes(&document, &ProjectDocument::modifiedChanged);
    ProjectPropertiesDialog dialog(document, consoleUserInterface(), nullptr);
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(document.isModified());
    // Exactly one change, to modified, even though the description was left as it was.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(document.project().description(), QStringLiteral("beze změny"));
}

void TestDialogs::propertiesCancelChangesNothing()
{
    ProjectDocument document;
    ProjectPropertiesDialog dialog(document, consoleUserInterface(), nullptr);
    dialog.descriptionEdit()->setPlainText(QStringLiteral("nový text"));
    // Cancel throws away the edited text without touching the document.
    dialog.cancel();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(document.project().description().isEmpty());
    QVERIFY(!document.isModified());
}

void TestDialogs::propertiesEnterStartsANewLine()
{
    ProjectDocument document;
    ProjectPropertiesDialog dialog(document, consoleUserInterface(), nullptr);
    dialog.show();
    // The dialog has to be exposed and active before key events reach the edit.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.descriptionEdit()->setFocus();
    // Focus may arrive asynchronously, so the check is retried until it holds.
    QTRY_VERIFY(dialog.descriptionEdit()->hasFocus());
    // With no default button while the edit has focus, Return inserts a line break instead of
    // accepting.
    QVERIFY(!dialog.okButton()->isDefault());
    QTest::keyClicks(dialog.descriptionEdit(), QStringLiteral("a"));
    QTest::keyClick(dialog.descriptionEdit(), Qt::Key_Return);
    QTest::keyClicks(dialog.descriptionEdit(), QStringLiteral("b"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.descriptionEdit()->toPlainText(), QStringLiteral("a\nb"));
    dialog.okButton()->setFocus();
    // Once focus moves to OK it becomes the default button, so Return on the dialog accepts it.
    QTRY_VERIFY(dialog.okButton()->isDefault());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(document.project().description(), QStringLiteral("a\nb"));
}

void TestDialogs::propertiesRefuseWhatTheFileCannotHold()
{
    // The fixture's scripted interface records boxes and gives prepared answers instead of showing
    // anything.
    UiFixture fixture;
    ProjectDocument document;
    ProjectPropertiesDialog dialog(document, fixture.ui, nullptr);
    dialog.descriptionEdit()->setPlainText(QStringLiteral("Teplota 20 °C → 25 °C, €"));
    // Queues the OK answer for the warning that the click below raises.
    fixture.ui.expectOk(QStringLiteral("W065: "));
    dialog.okButton()->click();
    QCOMPARE(fixture.ui.boxes().size(), 1);
    // The warning names only the refused arrow; the euro sign and the degree sign are in the code
    // page.
    QVERIFY(fixture.ui.boxes().first().text.contains(QStringLiteral("→")));
    QVERIFY(!fixture.ui.boxes().first().text.contains(QStringLiteral("€"))); // € is in the page
    QCOMPARE(fixture.ui.boxes().first().icon, MsgIcon::Warning);
    // A refused text leaves the document unchanged and unmodified.
    QVERIFY(!document.isModified());
    QVERIFY(document.project().description().isEmpty());
    // The cursor lands on the first refused character: "Teplota 20 °C " is 14 characters, so the
    // arrow is at index 14.
    QCOMPARE(dialog.descriptionEdit()->textCursor().position(), 14); // at the arrow

    dialog.descriptionEdit()->setPlainText(QStringLiteral("Teplota 20 °C až 25 °C, €"));
    // With the arrow replaced by a word, OK accepts and the text is stored as typed.
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(document.project().description(), QStringLiteral("Teplota 20 °C až 25 °C, €"));
}

void TestDialogs::charactersOutsideCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("refused");
    // Czech letters are all inside the code page.
    QTest::newRow("Czech") << QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy")
                           << QStringList();
    // CR, LF and tab are allowed.
    QTest::newRow("line breaks and tabs") << QStringLiteral("a\r\nb\tc") << QStringList();
    QTest::newRow("each once, in order")
        << QStringLiteral("ЖaЖ→") << QStringList{QStringLiteral("Ж"), QStringLiteral("→")};
    // A character outside the BMP is a surrogate pair and is reported as one two-unit string, not
    // as two halves.
    QTest::newRow("outside the BMP") << QStringLiteral("ok 😀") << QStringList{"😀"};
}

void TestDialogs::charactersOutsideCodePage()
{
    QFETCH(QString, text);
    QFETCH(QStringList, refused);
    QCOMPARE(Vorlix::charactersOutsideCodePage(text), refused);
}

void TestDialogs::messageBoxAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("click"); // empty: Escape; "Enter": the default button
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(MsgButtons::YesNoCancel) << "&Ano" << int(MsgAnswer::Yes);
    QTest::newRow("no") << int(MsgButtons::YesNoCancel) << "&Ne" << int(MsgAnswer::No);
    QTest::newRow("cancel") << int(MsgButtons::YesNoCancel) << "Storno" << int(MsgAnswer::Cancel);
    // Escape gives Cancel when the box has one, No for a Yes/No box and Ok for an Ok-only box.
    QTest::newRow("escape cancels") << int(MsgButtons::YesNoCancel) << "" << int(MsgAnswer::Cancel);
    QTest::newRow("escape without cancel") << int(MsgButtons::YesNo) << "" << int(MsgAnswer::No);
    QTest::newRow("ok") << int(MsgButtons::Ok) << "OK" << int(MsgAnswer::Ok);
    QTest::newRow("escape on ok") << int(MsgButtons::Ok) << "" << int(MsgAnswer::Ok);
    // Enter picks the default button: Yes normally, No for YesNoDefaultNo.
    QTest::newRow("enter says yes") << int(MsgButtons::YesNo) << "Enter" << int(MsgAnswer::Yes);
    QTest::newRow("enter says no where no is the default")
        << int(MsgButtons::YesNoDefaultNo) << "Enter" << int(MsgAnswer::No);
    QTest::newRow("yes where no is the default")
        << int(MsgButtons::YesNoDefaultNo) << "&Ano" << int(MsgAnswer::Yes);
    QTest::newRow("escape where no is the default")
        << int(MsgButtons::YesNoDefaultNo) << "" << int(MsgAnswer::No);
}

void TestDialogs::messageBoxAnswers()
{
    QFETCH(int, buttons);
    QFETCH(QString, click);
    QFETCH(int, answer);
    QtUserInterface ui;
    QString shown;
    // The answer must be armed before msgBox, because msgBox does not return until the box is
    // closed.
    answerNextBox(click, &shown);
    const MsgAnswer got = ui.msgBox(QStringLiteral("Uložit změny v projektu?"), MsgButtons(buttons),
                                    MsgIcon::Warning);
    QCOMPARE(int(got), answer);
    // The box shows the question text unchanged.
    QCOMPARE(shown, QStringLiteral("Uložit změny v projektu?"));
}

void TestDialogs::boxesOpenOverTheMainWindow()
{
    QtUserInterface ui;
    QWidget mainWindow;
    // An odd width of 577 is the reason for the centring tolerance below.
    mainWindow.setGeometry(300, 200, 577, 450);
    ui.setMainWindow(&mainWindow);
    // Not shown yet (the start-up's E061): no owner to centre on.
    QCOMPARE(ui.boxParent(), nullptr);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // Between two boxes no window may be active: the box still belongs to the main window.
    QCOMPARE(ui.boxParent(), &mainWindow);
    const QWidget *owner = nullptr;
    QRect placed;
    // Capturing locals by reference works because msgBox does not return until this lambda has
    // closed the box.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        owner = box->parentWidget();
        // Frame geometries, decorations included, are compared on both sides.
        placed = box->frameGeometry();
        box->close();
    });
    ui.msgBox(QStringLiteral("E045: Modul neodpovídá."), MsgButtons::Ok, MsgIcon::Error);
    QCOMPARE(owner, &mainWindow);
    // The box's centre must lie within 2 pixels (Manhattan) of the main window's centre, allowing
    // for rounding when odd sizes are halved.
    QVERIFY((placed.center() - mainWindow.frameGeometry().center()).manhattanLength() <= 2);

    // A box from a modal dialog belongs to the dialog.
    QDialog dialog(&mainWindow);
    dialog.setModal(true);
    dialog.show();
    // A shown modal dialog takes precedence over the main window as the box parent.
    QCOMPARE(ui.boxParent(), &dialog);
}

void TestDialogs::waitCursorNests()
{
    WaitCursor cursor;
    cursor.pushBusy();
    // Pushes nest: two pushes need two pops before the override cursor goes away.
    cursor.pushBusy();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor.popBusy();
    // After one pop one push remains, so the wait cursor is still set.
    QVERIFY(QApplication::overrideCursor());
    cursor.popBusy();
    QVERIFY(!QApplication::overrideCursor());
    cursor.popBusy(); // one pop too many changes nothing
    QVERIFY(!QApplication::overrideCursor());
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
