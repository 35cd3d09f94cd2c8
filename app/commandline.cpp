/*
 * Parses vorlix's own command line with QCommandLineParser and prints all its help, version and
 * error texts itself, in Czech. projectFileArgument either returns the one project file as an
 * absolute path (empty when none is given) or ends the process through finish. finish writes a
 * text, flushes it and exits with the given status. vorlixHelpText builds the help from helpLine
 * rows and adds the Qt window options for --help-all.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace Vorlix {

namespace {

const QString Usage = QStringLiteral("Použití: vorlix [volby] [soubor.prj]\n");

// "  -h, --help           tento popis"
QString helpLine(const QString &label, const QString &description)
{
    // The label is padded to 26 characters, so with the two leading spaces and one separating
    // space every description starts after 29 characters. A longer label is not cut; it pushes its
    // description to the right.
    return QStringLiteral("  ") + label.leftJustified(26) + QLatin1Char(' ') + description +
           QLatin1Char('\n');
}

[[noreturn]] void finish(FILE *stream, const QString &text, int status)
{
    // UTF-8 bytes, so the Czech letters reach the terminal intact.
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
    std::exit(status);
}

// "-x" or "--xy" as the user would have written it.
QString dashed(const QString &name)
{
    // A one-letter name takes a single dash: "x" gives "-x", "xyz" gives "--xyz".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

QString vorlixHelpText(bool withQtOptions)
{
    QString text =
        QStringLiteral("Vorlix: konfigurace programovatelných spínacích modulů\n\n") + Usage +
        QStringLiteral("\nVolby:\n") +
        helpLine(QStringLiteral("-h, --help"), QStringLiteral("tento popis")) +
        helpLine(QStringLiteral("--help-all"),
                 QStringLiteral("tento popis i s volbami Qt pro okna")) +
        helpLine(QStringLiteral("-v, --version"), QStringLiteral("verze programu")) +
        QStringLiteral("\nArgumenty:\n") +
        helpLine(QStringLiteral("soubor.prj"), QStringLiteral("projekt (*.prj), který se otevře"));
    if (!withQtOptions)
        return text;
    return text + QStringLiteral("\nVolby Qt:\n") +
           helpLine(QStringLiteral("-platform NÁZEV"),
                    QStringLiteral("platforma oken (xcb, wayland, offscreen)")) +
           helpLine(QStringLiteral("-platformpluginpath CESTA"),
                    QStringLiteral("složka se zásuvnými moduly platformy")) +
           helpLine(QStringLiteral("-platformtheme NÁZEV"),
                    QStringLiteral("vzhled platformy (dialogy, ikony)")) +
           helpLine(QStringLiteral("-plugin NÁZEV"), QStringLiteral("další zásuvný modul vstupu")) +
           helpLine(QStringLiteral("-qwindowgeometry GEOMETRIE"),
                    QStringLiteral("poloha a velikost hlavního okna (např. 800x600+0+0)")) +
           helpLine(QStringLiteral("-qwindowtitle TITULEK"),
                    QStringLiteral("titulek hlavního okna")) +
           helpLine(QStringLiteral("-reverse"), QStringLiteral("rozvržení zprava doleva")) +
           helpLine(QStringLiteral("-session RELACE"),
                    QStringLiteral("obnoví relaci správce relací")) +
           helpLine(QStringLiteral("-style STYL"),
                    QStringLiteral("styl ovládacích prvků (Fusion, ...)")) +
           helpLine(QStringLiteral("-stylesheet SOUBOR"),
                    QStringLiteral("vzhled ovládacích prvků ze souboru stylů")) +
           helpLine(QStringLiteral("-widgetcount"),
                    QStringLiteral("na konci vypíše počet ovládacích prvků"));
}

QString projectFileArgument(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption helpAll(QStringLiteral("help-all"));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, helpAll, version});
    // Wrong usage writes the error, the usage line and a pointer to --help to stderr and exits
    // with status 64. finish never returns, so nothing after a call to it runs.
    const auto wrong = [](const QString &error) {
        finish(stderr,
               QStringLiteral("vorlix: ") + error + QLatin1Char('\n') + Usage +
                   QStringLiteral("Podrobnosti: vorlix --help\n"),
               64);
    };
    // When parsing fails without a named unknown option, the general message is shown; otherwise
    // the first unknown option is reported, dashed as the user typed it.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        wrong(unknown.isEmpty()
                  ? QStringLiteral("chybný příkazový řádek")
                  : QStringLiteral("neznámá volba \"%1\"").arg(dashed(unknown.first())));
    }
    // Help is checked before --version. When --help and --help-all are both given, the long form
    // is printed.
    if (parser.isSet(help) || parser.isSet(helpAll))
        finish(stdout, vorlixHelpText(parser.isSet(helpAll)), 0);
    if (parser.isSet(version))
        finish(stdout,
               QCoreApplication::applicationName() + QLatin1Char(' ') +
                   QCoreApplication::applicationVersion() + QLatin1Char('\n'),
               0);
    const QStringList files = parser.positionalArguments();
    // Only one file is allowed: "a.prj b.prj" reports "b.prj" as superfluous.
    if (files.size() > 1)
        wrong(QStringLiteral("nadbytečný argument \"%1\"").arg(files.at(1)));
    // A relative name is resolved against the current folder, so "x.prj" started in /home/u
    // becomes "/home/u/x.prj".
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
}

} // namespace Vorlix
