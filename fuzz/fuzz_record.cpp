// The CSV production record on any bytes: reading it back never fails on its contents, and
// opening it for appending leaves a file that ends with a whole line, to which one module's line
// is then added whole (the torn last line cut off, the header kept or written).

#include "device/record/csvformat.h"
#include "device/record/csvrecord.h"
#include "fuzzsupport.h"

#include <QFile>

using namespace Vorlix;
using namespace Vorlix::Fuzzing;

namespace {

QByteArray contents(const QString &file)
{
    QFile input(file);
    return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QString file = environment.file(QStringLiteral("record.csv"), data, size);
    CsvRecord record(file);
    record.readAll();
    if (!record.open())
        return 0; // not a record: refused, left as it was
    const QByteArray opened = contents(file);
    const CsvRows before = parseCsv(opened);
    check(before.completeEnd == opened.size());
    RecordEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 2));
    entry.range = QStringLiteral("0 - 2,5 V");
    entry.resultText = QStringLiteral("zapsáno, ověření nesouhlasí");
    entry.project = QStringLiteral("a \"b\"\r\nc.prj");
    check(record.append(entry));
    const QByteArray appended = contents(file);
    check(appended.startsWith(opened));
    const CsvRows after = parseCsv(appended);
    check(after.completeEnd == appended.size());
    check(after.rows.size() == before.rows.size() + 1);
    return 0;
}
