// The terminal adapters of vorlix-cli: the message log printed line by line as the window's log
// holds it, message boxes on standard error, and questions answered on the terminal or not at all.

#include "cli/terminallog.h"
#include "cli/terminalui.h"

#include <QTest>

using namespace Vorlix;

// Drives the log and the question adapter in-process, with lambdas standing in for the terminal's
// output streams and its input.
class TestTerminalOutput : public QObject
{
    Q_OBJECT

private slots:
    // A check's findings come below its step line before the step's result word is appended: the
    // terminal gets the step line complete, then the findings, in the window's order.
    void stepLineWaitsForItsResult()
    {
        QStringList printed;
        // The lambda receives each line only once the log holds it complete, so the printed list
        // shows exactly what would reach the terminal and when.
        TerminalMessageLog log([&](const QString &line) { printed.append(line); });
        log.addLine(QStringLiteral("Zápis dat do modulu spínače:"), 0);
        // addLine returns the index that appendTo later needs, and the second argument is the
        // indent in spaces; the expected text shows five spaces here.
        const int step = log.addLine(QStringLiteral("Ověřuji typ připojeného modulu ... "), 5);
        QCOMPARE(printed, QStringList{QStringLiteral("Zápis dat do modulu spínače:")});
        // Sets the indent used by lines added without one, so the finding is printed with ten
        // spaces and the later write step is printed with five.
        log.setIndent(10);
        log.addLine(QStringLiteral("W016: Připojeno zařízení, má vyšší počet výstupů!"));
        log.setIndent(5);
        // Still one line: the step line waits for its result word, and the finding added after it
        // is held back with it.
        QCOMPARE(printed.size(), 1);
        log.appendTo(step, QStringLiteral("hotovo"));
        const int write = log.addLine(QStringLiteral("Zapisuji do spínače ... "));
        log.appendTo(write, QStringLiteral("hotovo"));
        log.addLine(QString(), 0);
        // Prints whatever is still held. Without it, the final empty line would never reach
        // printed.
        log.lines().flushAll();

        const QStringList expected{
            QStringLiteral("Zápis dat do modulu spínače:"),
            QStringLiteral("     Ověřuji typ připojeného modulu ... hotovo"),
            QStringLiteral("          W016: Připojeno zařízení, má vyšší počet výstupů!"),
            QStringLiteral("     Zapisuji do spínače ... hotovo"),
            QString(),
        };
        QCOMPARE(printed, expected);
        // The log's own copy matches what was printed, so the terminal and the kept log agree line
        // for line.
        QCOMPARE(log.lines().lines(), expected);
    }

    // A plain line is printed once the next one starts; the last one at the end.
    void lastLineAtTheEnd()
    {
        // A plain line could still receive an appended word, so it is only printed once a later
        // line shows it is finished, or at flushAll.
        QStringList printed;
        TerminalMessageLog log([&](const QString &line) { printed.append(line); });
        log.addLine(QStringLiteral("one"), 0);
        QVERIFY(printed.isEmpty());
        log.addLine(QStringLiteral("two"), 0);
        QCOMPARE(printed, QStringList{"one"});
        log.lines().flushAll();
        QCOMPARE(printed, (QStringList{"one", "two"}));
    }

    // A box shows what the log completed before it, but a step line still waiting for its result
    // stays back (and so everything after it).
    void boxFlushesCompleteLinesFirst()
    {
        // The out: and err: prefixes record how the two streams interleave.
        QStringList order;
        TerminalMessageLog log([&](const QString &line) { order.append("out:" + line); });
        // The first argument is the --yes switch, as in the questions test below. The second is
        // the line store that a box flushes before it writes.
        TerminalUserInterface ui(false, &log.lines(),
                                 [&](const QString &text) { order.append("err:" + text); });
        log.addLine(QStringLiteral("Ověření kompatibility projektu:"), 0);
        const int step = log.addLine(QStringLiteral("Ověřuji typ připojeného modulu ... "), 5);
        // The heading line is complete and goes out before E034. The step line still waits for its
        // result word and stays back.
        ui.msgBox(QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!"), MsgButtons::Ok,
                  MsgIcon::Error);
        // Now the step line is complete, so the next box prints it first, ahead of E023.
        log.appendTo(step, QStringLiteral("chyba"));
        ui.msgBox(QStringLiteral("E023: Projekt není kompatibilní s připojeným modulem!"),
                  MsgButtons::Ok, MsgIcon::Error);
        log.lines().flushAll();
        const QStringList expected{
            "out:Ověření kompatibility projektu:",
            "err:E034: Chyba komunikace: zařízení neodpovídá!\n",
            "out:     Ověřuji typ připojeného modulu ... chyba",
            "err:E023: Projekt není kompatibilní s připojeným modulem!\n",
        };
        QCOMPARE(order, expected);
    }

    // A line already on the terminal that changes afterwards is shown again rather than lost.
    void changedPrintedLineShownAgain()
    {
        QStringList printed;
        TerminalMessageLog log([&](const QString &line) { printed.append(line); });
        // "a" is printed when "b" starts; appending "!" to it afterwards prints it a second time
        // as "a!". The log keeps one line, "a!", in its first place.
        const int first = log.addLine(QStringLiteral("a"), 0);
        log.addLine(QStringLiteral("b"), 0);
        log.appendTo(first, QStringLiteral("!"));
        QCOMPARE(printed, (QStringList{"a", "a!"}));
        QCOMPARE(log.lines().lines(), (QStringList{"a!", "b"}));
    }

    void failureReportLineEnds()
    {
        QString written;
        // With no log, a box only writes its text. CR LF becomes LF, a final newline is added, and
        // the title "Chyba" is not written.
        TerminalUserInterface ui(false, nullptr, [&](const QString &text) { written += text; });
        QCOMPARE(ui.msgBox(QStringLiteral("line 1\r\nline 2"), MsgButtons::Ok, MsgIcon::Error,
                           QStringLiteral("Chyba")),
                 MsgAnswer::Ok);
        QCOMPARE(written, QStringLiteral("line 1\nline 2\n"));
    }

    // Buttons and answers are stored as int, so the enums need no metatype of their own.
    void questions_data()
    {
        QTest::addColumn<bool>("assumeYes");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");

        const int okCancel = int(MsgButtons::OkCancel);
        const int yesNo = int(MsgButtons::YesNoCancel);
        // With --yes the question is printed with "ano" and accepted without reading input. It
        // gives Ok or Yes depending on the buttons, even where a terminal would have supplied "n".
        QTest::newRow("--yes") << true << false << "" << okCancel << int(MsgAnswer::Ok)
                               << "Zapsat do modulu? ano\n";
        QTest::newRow("--yes, yes/no box")
            << true << true << "n" << yesNo << int(MsgAnswer::Yes) << "Zapsat do modulu? ano\n";
        // With no terminal the reader returns nullopt. The question is declined and echoed with
        // "ne": Cancel for an Ok/Cancel box, No for a Yes/No/Cancel box.
        QTest::newRow("no terminal") << false << false << "" << okCancel << int(MsgAnswer::Cancel)
                                     << "Zapsat do modulu? [a/n] ne\n";
        QTest::newRow("no terminal, yes/no box")
            << false << false << "" << yesNo << int(MsgAnswer::No)
            << "Zapsat do modulu? [a/n] ne\n";
        // With a terminal the prompt ends without a newline, because the user's Enter ends the
        // line. The rows show that " Ano " with its spaces, "a" and "yes" are accepted, while "n"
        // and an empty line decline.
        QTest::newRow("typed a") << false << true << "a" << okCancel << int(MsgAnswer::Ok)
                                 << "Zapsat do modulu? [a/n] ";
        QTest::newRow("typed Ano") << false << true << " Ano " << okCancel << int(MsgAnswer::Ok)
                                   << "Zapsat do modulu? [a/n] ";
        QTest::newRow("typed yes")
            << false << true << "yes" << yesNo << int(MsgAnswer::Yes) << "Zapsat do modulu? [a/n] ";
        QTest::newRow("typed n") << false << true << "n" << okCancel << int(MsgAnswer::Cancel)
                                 << "Zapsat do modulu? [a/n] ";
        QTest::newRow("just Enter") << false << true << "" << okCancel << int(MsgAnswer::Cancel)
                                    << "Zapsat do modulu? [a/n] ";
    }
    void questions()
    {
        QFETCH(bool, assumeYes);
        QFETCH(bool, terminal);
        QFETCH(QString, typed);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(QString, shown);

        QString written;
        int asked = 0;
        // The fourth argument reads one answer from the terminal, or returns nullopt when there is
        // none. The counter shows how often the interface asks.
        TerminalUserInterface ui(
            assumeYes, nullptr, [&](const QString &text) { written += text; },
            [&]() -> std::optional<QString> {
                ++asked;
                if (!terminal)
                    return std::nullopt;
                return typed;
            });
        QCOMPARE(int(ui.msgBox(QStringLiteral("Zapsat do modulu?"), MsgButtons(buttons),
                               MsgIcon::Question)),
                 answer);
        QCOMPARE(written, shown);
        // --yes never reads the terminal. Every other case reads exactly once, including the case
        // with no terminal.
        QCOMPARE(asked, assumeYes ? 0 : 1);
    }
};

// Runs the slots without creating any application object; the adapters under test need none.
QTEST_APPLESS_MAIN(TestTerminalOutput)
#include "tst_terminaloutput.moc"
