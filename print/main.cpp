// vorlix-print: draws the PDF documents that vorlix-cli asks for, on the offscreen platform.
//   vorlix-print sheet PROJECT.prj OUT.pdf
//   vorlix-print records OUT.pdf RECORD [SELECTION]   (the modules as the record's CSV on stdin)
// Exit status 0 when the file is written; 2 with the reason alone on standard error (vorlix-cli
// says what it belongs to); 64 for a wrong command line.

#include "device/record/csvrecord.h"
#include "device/record/recordstatistics.h"
#include "model/projectfile.h"
#include "model/qtwarnings.h"
#include "report/projectsheet.h"
#include "report/recordreport.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace Vorlix;

constexpr int Failure = 2;
constexpr int WrongUsage = 64;

int fail(const QString &reason)
{
    std::fputs(qPrintable(reason + QLatin1Char('\n')), stderr);
    return Failure;
}

int sheet(const QStringList &arguments)
{
    SheetContent content;
    bool failed = false;
    const LoadResult code = readProjectFile(arguments.at(0), content.project, &failed);
    if (code == LoadResult::NotAProject || failed)
        return fail(QStringLiteral("projekt %1 nelze načíst").arg(arguments.at(0)));
    content.fileName = arguments.at(0);
    content.printed = QDateTime::currentDateTime();
    QString failure;
    return WriteProjectSheetPdf(arguments.at(1), content, &failure) ? 0 : fail(failure);
}

int records(const QStringList &arguments)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return fail(input.errorString());
    QString error;
    const std::optional<QList<RecordEntry>> entries =
        recordEntriesFromCsv(input.readAll(), {}, &error);
    if (!entries)
        return fail(error);
    RecordReportContent content;
    content.record = arguments.at(1);
    content.filterText = arguments.value(2);
    content.made = QDateTime::currentDateTime();
    content.statistics = recordStatistics(*entries);
    QString failure;
    return writeRecordReportPdf(arguments.at(0), content, &failure) ? 0 : fail(failure);
}

} // namespace

int main(int argc, char *argv[])
{
    silenceQtOwnWarnings();
    // Fonts need QtGui; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("sheet") && arguments.size() == 2)
        return sheet(arguments);
    if (command == QLatin1String("records") && (arguments.size() == 2 || arguments.size() == 3))
        return records(arguments);
    std::fputs("vorlix-print: sheet PROJEKT VÝSTUP.pdf | records VÝSTUP.pdf ZÁZNAM [VÝBĚR]\n",
               stderr);
    return WrongUsage;
}
