/*
 * Keeps the production record as a CSV file and converts between record entries and CSV bytes.
 * open() and the first append() both go through prepare(), which reads the file with readMendedCsv
 * (cutting off a torn last line). It then either writes the current header into a missing or empty
 * file, or maps the existing header's names into m_columns, so that appended lines follow the
 * file's own column order. append() builds each line from m_columns and hands it to appendWhole,
 * which syncs the bytes to disk and cuts the file back after a short write. read() and
 * recordEntriesFromCsv parse the whole file and apply the filter in the program.
 */
#include "device/record/csvrecord.h"

#include "device/record/csvformat.h"
#include "device/record/seriesrecord.h"
#include "model/fileguard.h"
#include "model/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace Vorlix {

namespace {

// How much of a torn line the operator is shown.
constexpr qsizetype TornTextShown = 120;

QStringList headerNames(const QList<RecordColumn> &columns)
{
    QStringList names;
    for (const RecordColumn column : columns)
        names.append(recordColumnName(column));
    return names;
}

// Shows at most the first 120 bytes of the tail, decoded as UTF-8; simplified() collapses the CR
// LF and other whitespace inside it to single blanks. An ellipsis marks that more was dropped: a
// 300-byte tail shows 120 bytes and then "…".
QString tornText(const QByteArray &torn)
{
    QString text = QString::fromUtf8(torn.left(TornTextShown)).simplified();
    if (torn.size() > TornTextShown)
        text += QStringLiteral("…");
    return text;
}

} // namespace

CsvRecord::CsvRecord(const QString &file)
    : ProductionRecord(RecordKind::Csv, file)
{}

// Always lists all current columns, so a new file gets every name that recordColumns() lists.
QByteArray CsvRecord::header()
{
    return csvLine(headerNames(recordColumns()));
}

bool CsvRecord::open()
{
    // Clearing the flag forces prepare() to run again, so reopening rereads a header that may have
    // changed since the last open.
    m_prepared = false;
    return prepare();
}

bool CsvRecord::prepare()
{
    QByteArray torn;
    QString error;
    // A missing file comes back as empty rows, not as a failure, so it takes the empty-file branch
    // below and gets its header written.
    const std::optional<CsvRows> parsed = readMendedCsv(target(), &torn, &error);
    // Only a path that exists but is no regular file is refused. Any other read or truncation
    // failure goes through fail(), which leaves refused() false.
    if (!parsed)
        return checkFile(target()) == FileCheck::NotRegular ? refuse(error) : fail(error);
    // By now the torn tail is already cut off the file; the note only tells the operator what was
    // lost.
    if (!torn.isEmpty())
        note(QStringLiteral("Záznam %1 končil neúplným řádkem (přerušený zápis); řádek byl "
                            "odstraněn: %2")
                 .arg(target(), tornText(torn)));
    m_columns.clear();
    // No complete line at all means the file is new, empty or held only a torn line, so it is
    // started with the current columns and header.
    if (parsed->rows.isEmpty()) {
        for (const RecordColumn column : recordColumns())
            m_columns.append(column);
        if (!appendWhole(target(), header(), &error))
            return fail(error);
        m_prepared = true;
        return true;
    }
    // The first complete line is taken as the header. A name the program does not know maps to
    // nullopt but keeps its position, so appended lines put an empty field there and stay aligned
    // with the file's columns.
    const QStringList names = parsed->rows.first();
    QStringList missing;
    for (const QString &name : names)
        m_columns.append(recordColumnNamed(name));
    // Collects the current columns absent from the header; a file with only the nine first-version
    // columns lacks result_code, bench, operator, project and checksum.
    for (const RecordColumn column : recordColumns()) {
        if (!names.contains(recordColumnName(column)))
            missing.append(recordColumnName(column));
    }
    // Without a time or a result column, the first line is not a record header at all, so the file
    // is refused and never written to.
    if (missing.contains(recordColumnName(RecordColumn::Time)) ||
        missing.contains(recordColumnName(RecordColumn::ResultText)))
        return refuse(QStringLiteral("soubor není záznam série (první řádek není jeho hlavička)"));
    if (!missing.isEmpty())
        note(QStringLiteral("Záznam %1 má sloupce starší verze; nové řádky mají tytéž sloupce "
                            "(bez %2)")
                 .arg(target(), missing.join(QStringLiteral(", "))));
    m_prepared = true;
    return true;
}

bool CsvRecord::append(const RecordEntry &entry)
{
    // A record removed or emptied since it was opened starts again with its header.
    if ((!m_prepared || QFileInfo(target()).size() == 0) && !prepare())
        return false;
    // One field per column of the file's header, in its order. For a header "time,port,result",
    // the line has three fields even though the entry holds fourteen values.
    QStringList fields;
    for (const std::optional<RecordColumn> &column : std::as_const(m_columns))
        fields.append(column ? recordField(entry, *column) : QString());
    QString error;
    // fail() stores the reason and returns false, so the expression is false exactly when the
    // write failed.
    return appendWhole(target(), csvLine(fields), &error) || fail(error);
}

std::optional<QList<RecordEntry>> CsvRecord::read(const RecordFilter &filter)
{
    // Checked before opening, so reading creates nothing and never opens a FIFO or a folder.
    // Unlike prepare(), a missing file is a failure here.
    const FileCheck check = checkFile(target());
    if (check == FileCheck::Missing) {
        fail(QStringLiteral("soubor neexistuje"));
        return std::nullopt;
    }
    if (check == FileCheck::NotRegular) {
        fail(QStringLiteral("není obyčejný soubor"));
        return std::nullopt;
    }
    QFile file(target());
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return std::nullopt;
    }
    QString error;
    // A torn last line is not cut here; parseCsv simply leaves it out of the rows.
    std::optional<QList<RecordEntry>> entries =
        recordEntriesFromCsv(file.readAll(), filter, &error);
    if (!entries)
        fail(error);
    return entries;
}

QByteArray recordCsvLine(const RecordEntry &entry)
{
    // Always the current column set, unlike append(), which follows the columns of the file's own
    // header.
    QStringList fields;
    for (const RecordColumn column : recordColumns())
        fields.append(recordField(entry, column));
    return csvLine(fields);
}

QByteArray recordCsv(const QList<RecordEntry> &entries)
{
    QByteArray bytes = CsvRecord::header();
    for (const RecordEntry &entry : entries)
        bytes += recordCsvLine(entry);
    return bytes;
}

std::optional<QList<RecordEntry>> recordEntriesFromCsv(const QByteArray &bytes,
                                                       const RecordFilter &filter, QString *error)
{
    const CsvRows parsed = parseCsv(bytes);
    QList<RecordEntry> entries;
    // An empty input, or one holding only a torn line, gives an empty list rather than an error.
    if (parsed.rows.isEmpty())
        return entries;
    QList<std::optional<RecordColumn>> columns;
    for (const QString &name : parsed.rows.first())
        columns.append(recordColumnNamed(name));
    // Only the time column is required here, whereas prepare() also demands the result column
    // before it writes.
    if (!columns.contains(RecordColumn::Time)) {
        *error = QStringLiteral("soubor není záznam série (první řádek není jeho hlavička)");
        return std::nullopt;
    }
    for (qsizetype i = 1; i < parsed.rows.size(); ++i) {
        const QStringList &row = parsed.rows.at(i);
        RecordEntry entry;
        // A row shorter than the header leaves the remaining members empty; fields beyond the
        // header's count are ignored.
        for (qsizetype c = 0; c < columns.size() && c < row.size(); ++c) {
            if (columns.at(c))
                setRecordField(entry, *columns.at(c), row.at(c));
        }
        if (entry.resultCode.isEmpty()) {
            // A line of the first versions: its result is known by its text.
            if (const std::optional<SeriesResult> result = seriesResultForText(entry.resultText))
                entry.resultCode = seriesResultKey(*result);
        }
        // The filter runs after the result code has been derived from the text, so a result filter
        // also matches lines of the first versions.
        if (filter.matches(entry))
            entries.append(entry);
    }
    return entries;
}

std::optional<CsvRows> readMendedCsv(const QString &file, QByteArray *torn, QString *error)
{
    // Cleared first, so on every path without a tear the caller sees an empty tail.
    torn->clear();
    const FileCheck check = checkFile(file);
    if (check == FileCheck::Missing)
        return CsvRows{};
    if (check == FileCheck::NotRegular) { // a FIFO or a folder: opening it could wait for ever
        *error = QStringLiteral("není obyčejný soubor");
        return std::nullopt;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = input.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = input.readAll();
    input.close();
    CsvRows parsed = parseCsv(bytes);
    // completeEnd is where the last complete line ends; a 500-byte file with completeEnd 470 is
    // cut to 470 bytes, and torn receives the last 30.
    if (parsed.completeEnd < bytes.size()) {
        // What an interrupted write left: appending onto it would spoil the next line too.
        if (!input.resize(parsed.completeEnd)) {
            *error = QStringLiteral("neúplný poslední řádek nelze odstranit: %1")
                         .arg(input.errorString());
            return std::nullopt;
        }
        *torn = bytes.mid(parsed.completeEnd);
    }
    return parsed;
}

bool appendWhole(const QString &file, const QByteArray &bytes, QString *error)
{
    // Checked before opening, because opening a FIFO for writing could block.
    if (checkFile(file) == FileCheck::NotRegular) {
        *error = QStringLiteral("není obyčejný soubor");
        return false;
    }
    QFile output(file);
    // Cleared so that a failed open which set no errno falls back to QFile's own message.
    errno = 0;
    if (!output.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = errno != 0 ? systemReasonClause(errno) : output.errorString();
        return false;
    }
    // Written with the system's calls, so that the reason of a failure is the system's own.
    const int descriptor = output.handle();
    // The end offset before writing is remembered so that a failed write can be cut back to it; a
    // negative value means it is unknown.
    const off_t start = ::lseek(descriptor, 0, SEEK_END);
    int failure = writeAll(descriptor, bytes);
    // On the disk before the next module: a power loss loses at most the module in progress.
    if (failure == 0 && ::fdatasync(descriptor) != 0 && errno != EINVAL)
        failure = errno;
    if (failure == 0)
        return true;
    // The reason continues a sentence of the message ("nelze zapsat: disk je plný").
    *error = systemReasonClause(failure);
    // If the start is unknown or the truncation fails, the partial bytes stay in the file, and the
    // message says so.
    if (start < 0 || ::ftruncate(descriptor, start) != 0)
        *error += QStringLiteral("; neúplný řádek zůstal v souboru");
    return false;
}

} // namespace Vorlix
