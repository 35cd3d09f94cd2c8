// The zsh and fish completions of vorlix-cli in their own shells: both read without a syntax
// error, and fish offers the commands, the options of a command and the global ones.

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// The folder of the completion scripts, found from the fixtures folder. It ends in a slash, so a
// script's file name can be added straight on.
const QString Completions = QStringLiteral(VORLIX_FIXTURES_DIR "/../../cli/completion/");

// Holds the result of one shell run. A status of -1 means the shell did not end normally within
// the wait, and out and err stay empty when it was killed.
struct ShellRun
{
    int status = -1;
    QString out;
    QString err;
};

ShellRun runShell(const QString &shell, const QStringList &arguments)
{
    QProcess process;
    process.start(shell, arguments);
    ShellRun run;
    // The run gets 30 seconds. On a timeout the shell is killed and reaped before the QProcess
    // goes out of scope, and the run is returned with status -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash the exit code means nothing, so a crash also counts as -1. That way a crash
    // can never pass as status 0.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCliCompletionShells : public QObject
{
    Q_OBJECT

private slots:
    void syntax_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("file");
        QTest::newRow("zsh") << "zsh"
                             << "_vorlix-cli";
        QTest::newRow("fish") << "fish"
                              << "vorlix-cli.fish";
    }
    void syntax()
    {
        QFETCH(QString, shell);
        QFETCH(QString, file);
        const QString program = QStandardPaths::findExecutable(shell);
        if (program.isEmpty())
            QSKIP("the shell is not installed");
        // With -n, both zsh and fish only parse the script and run nothing, so status 0 means the
        // file has no syntax error. On failure, the shell's stderr is shown.
        const ShellRun run = runShell(program, {QStringLiteral("-n"), Completions + file});
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }

    void fishOffers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("offered");
        QTest::newRow("commands") << "vorlix-cli "
                                  << "records";
        QTest::newRow("probe of ports") << "vorlix-cli ports --pr"
                                        << "--probe";
        QTest::newRow("log file") << "vorlix-cli info --log-"
                                  << "--log-file";
        QTest::newRow("quiet") << "vorlix-cli write a.prj --qu"
                               << "--quiet";
        QTest::newRow("json") << "vorlix-cli series a.prj --js"
                              << "--json";
        QTest::newRow("port names") << "vorlix-cli --port CO"
                                    << "COM3";
    }
    void fishOffers()
    {
        QFETCH(QString, line);
        QFETCH(QString, offered);
        const QString fish = QStandardPaths::findExecutable(QStringLiteral("fish"));
        if (fish.isEmpty())
            QSKIP("fish is not installed");
        // --no-config keeps the user's own fish setup out of the result. complete -C prints the
        // candidates for the quoted line, one per line. The line sits inside single quotes, which
        // works because none of the rows holds a quote.
        const ShellRun run = runShell(fish, {QStringLiteral("--no-config"), QStringLiteral("-c"),
                                             QStringLiteral("source %1; complete -C '%2'")
                                                 .arg(Completions + "vorlix-cli.fish", line)});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QStringList words;
        // Each line of output is a candidate, then a tab and a description. Only the text before
        // the first tab is kept, or the whole line when there is no tab.
        for (const QString &entry : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            words.append(entry.section(QLatin1Char('\t'), 0, 0));
        QVERIFY2(words.contains(offered), qPrintable(run.out + run.err));
    }

    // sheet answers in JSON too, and fish offers it there.
    void fishOffersJsonToSheet()
    {
        const QString fish = QStandardPaths::findExecutable(QStringLiteral("fish"));
        if (fish.isEmpty())
            QSKIP("fish is not installed");
        const ShellRun run =
            runShell(fish, {QStringLiteral("--no-config"), QStringLiteral("-c"),
                            QStringLiteral("source %1; complete -C 'vorlix-cli sheet a.prj --js'")
                                .arg(Completions + "vorlix-cli.fish")});
        // Unlike fishOffers, this checks neither the exit status nor an exact candidate. Any
        // output line that contains --json passes.
        QVERIFY2(run.out.contains(QStringLiteral("--json")), qPrintable(run.out));
    }
};

QTEST_GUILESS_MAIN(TestCliCompletionShells)
#include "tst_clicompletionshells.moc"
