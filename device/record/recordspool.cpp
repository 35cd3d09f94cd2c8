/*
 * Keeps the modules that could not be written to their record in a local spool CSV, one line per
 * module, with the target's name before the record columns, and sends them on later. add(),
 * check(), flush() and the move from an old location each hold a QLockFile beside the spool while
 * they work. add() mends a torn line and appends whole, as the CSV record does. flush() reads
 * every waiting line, appends each one to its record in order, and then rewrites the spool with
 * what is left, or removes it when nothing is.
 */
#include "device/record/recordspool.h"

#include "device/record/csvformat.h"
#include "device/record/csvrecord.h"
#include "model/fileguard.h"
#include "model/safesave.h"
#include "model/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <map>

namespace Vorlix {

namespace {

// Another program's flush may hold the lock while it waits for its servers.
constexpr int LockWaitMs = 60000;
// A lock older than this is taken for stale even when its program seems alive; a program that
// ended is found at once.
constexpr int StaleLockMs = 10 * 60000;

// Name of the spool's first column, which holds each line's target.
const QString TargetColumn = QStringLiteral("record");

// "record" followed by the current column names; entries() requires every row to have exactly this
// many fields.
QStringList spoolHeader()
{
    QStringList names{TargetColumn};
    for (const RecordColumn column : recordColumns())
        names.append(recordColumnName(column));
    return names;
}

QByteArray spoolLine(const QString &target, const RecordEntry &entry)
{
    QStringList fields{target};
    for (const RecordColumn column : recordColumns())
        fields.append(recordField(entry, column));
    return csvLine(fields);
}

// The constructor waits up to a minute for the lock. QLockFile releases it when destroyed, so the
// lock lasts as long as the enclosing scope.
struct Locked
{
    explicit Locked(const QString &file)
        : lock(file + QStringLiteral(".lock"))
    {
        // Set before tryLock so that it applies to this attempt: a lock older than ten minutes is
        // taken over.
        lock.setStaleLockTime(StaleLockMs);
        held = lock.tryLock(LockWaitMs);
    }
    // Why the lock is not held: another program holds it, or its file cannot be made (a full
    // disk, a folder that may not be written; QLockFile keeps no reason of the system's).
    QString failure(const QString &spool) const
    {
        if (lock.error() == QLockFile::LockFailedError)
            return QStringLiteral("zásobník %1 je zamčený").arg(spool);
        // The folder's own write error is the closest available system reason; without one, the
        // message says the error is unknown.
        const int code = folderWriteError(QFileInfo(spool).absolutePath());
        return QStringLiteral("zásobník %1: zámek nelze vytvořit: %2")
            .arg(spool, code != 0 ? systemReasonClause(code) : QStringLiteral("neznámá chyba"));
    }
    QLockFile lock;
    bool held = false;
};

} // namespace

// With XDG_STATE_HOME unset or relative (such as "state"), the spool is
// ~/.local/state/vorlix/record-spool.csv; with "/var/st", it is /var/st/vorlix/record-spool.csv.
QString recordSpoolFile()
{
    // As the XDG base directories have it, a relative path in the variable is ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(state).filePath(QStringLiteral("vorlix/record-spool.csv"));
}

QString recordSpoolFileFor(const QString &settingsFile)
{
    const QString spool = recordSpoolFile();
    const QString old =
        QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("record-spool.csv"));
    // Nothing is moved when there is no settings file, no spool beside it, or when both names are
    // the same file.
    if (settingsFile.isEmpty() || checkFile(old) == FileCheck::Missing ||
        QFileInfo(old) == QFileInfo(spool))
        return spool;
    // The old spool's lock is held across reading, moving and removing it. If the lock is not held
    // or the spool cannot be read, the old spool stays in use.
    Locked locked(old);
    QString error;
    const auto waiting = RecordSpool(old).entries(&error);
    if (!locked.held || !waiting)
        return old;
    RecordSpool moved(spool);
    for (qsizetype i = 0; i < waiting->size(); ++i) {
        if (!moved.add(waiting->at(i).first, waiting->at(i).second, &error)) {
            // What was added stays in the new spool; the rest waits in the old one.
            QByteArray bytes = csvLine(spoolHeader());
            // Entries before i are already in the new spool, so the old one keeps only those from
            // i onward: with five waiting and a failure at i = 2, two move and three stay.
            for (qsizetype j = i; j < waiting->size(); ++j)
                bytes += spoolLine(waiting->at(j).first, waiting->at(j).second);
            FileWriteError failure;
            writeFileWhole(old, bytes, &failure);
            return old;
        }
    }
    // Every entry has moved, so the old spool is removed and the new one is used from now on.
    QFile::remove(old);
    return spool;
}

RecordSpool::RecordSpool(const QString &file)
    : m_file(file)
{}

bool RecordSpool::add(const QString &target, const RecordEntry &entry, QString *error)
{
    // The folder is made first, because the lock file lives in it.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    Locked locked(m_file);
    if (!locked.held) {
        *error = locked.failure(m_file);
        return false;
    }
    // The spool is a CSV file of its own: the same whole-or-nothing lines, a torn line mended.
    QByteArray torn;
    const std::optional<CsvRows> parsed = readMendedCsv(m_file, &torn, error);
    if (!parsed) {
        *error = QStringLiteral("zásobník %1: %2").arg(m_file, *error);
        return false;
    }
    // The header is written only when the file has no complete line (new, empty, or just a torn
    // line cut away). Header and line go in one appendWhole, so both land or neither does.
    QByteArray bytes = parsed->rows.isEmpty() ? csvLine(spoolHeader()) : QByteArray();
    bytes += spoolLine(target, entry);
    if (!appendWhole(m_file, bytes, error)) {
        *error = QStringLiteral("zásobník %1: %2").arg(m_file, *error);
        return false;
    }
    return true;
}

// Tells whether the spool can be locked and read; it creates the folder but not the spool itself.
bool RecordSpool::check(QString *error) const
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    Locked locked(m_file);
    if (!locked.held) {
        *error = locked.failure(m_file);
        return false;
    }
    return entries(error).has_value();
}

// The complete contents of a spool holding this single entry.
QByteArray RecordSpool::linesFor(const QString &target, const RecordEntry &entry)
{
    return csvLine(spoolHeader()) + spoolLine(target, entry);
}

std::optional<QList<std::pair<QString, RecordEntry>>> RecordSpool::entries(QString *error) const
{
    // Takes no lock of its own, so callers that need one hold it. A missing spool gives an empty
    // list.
    QList<std::pair<QString, RecordEntry>> result;
    if (checkFile(m_file) == FileCheck::Missing)
        return result;
    QFile file(m_file);
    if (checkFile(m_file) != FileCheck::Regular || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("zásobník %1 nelze číst").arg(m_file);
        return std::nullopt;
    }
    const CsvRows parsed = parseCsv(file.readAll());
    // Row 0 is the header, and a torn tail is already excluded by parseCsv.
    for (qsizetype i = 1; i < parsed.rows.size(); ++i) {
        const QStringList &row = parsed.rows.at(i);
        // A row with any other field count is skipped rather than reported.
        if (row.size() != recordColumns().size() + 1)
            continue;
        RecordEntry entry;
        for (qsizetype c = 0; c < recordColumns().size(); ++c)
            setRecordField(entry, recordColumns().at(c), row.at(c + 1));
        result.append({row.first(), entry});
    }
    return result;
}

SpoolFlush RecordSpool::flush(const QString &onlyTarget,
                              const std::function<ProductionRecord *(const QString &)> &record)
{
    SpoolFlush outcome;
    // Checked before locking, so no lock file is created when nothing waits.
    if (checkFile(m_file) == FileCheck::Missing)
        return outcome;
    Locked locked(m_file);
    if (!locked.held) {
        outcome.failures.append(locked.failure(m_file));
        return outcome;
    }
    QString error;
    const auto waiting = entries(&error);
    if (!waiting) {
        outcome.failures.append(error);
        return outcome;
    }
    QList<std::pair<QString, RecordEntry>> left;
    std::map<QString, std::unique_ptr<ProductionRecord>> made;
    QStringList given; // targets whose record failed: their later lines wait too
    for (const auto &[target, entry] : *waiting) {
        // Skipped lines go to left in their original order, so each target's lines keep their
        // order in the rewritten spool.
        if ((!onlyTarget.isEmpty() && target != onlyTarget) || given.contains(target)) {
            left.append({target, entry});
            continue;
        }
        ProductionRecord *destination = record ? record(target) : nullptr;
        if (!destination) {
            auto found = made.find(target);
            if (found == made.end()) {
                // A record that cannot be made or opened is stored as null, so it is not attempted
                // again; error keeps the reason, which the failure message uses when destination
                // is null.
                std::unique_ptr<ProductionRecord> fresh = makeProductionRecord(target, &error);
                if (fresh && !fresh->open()) {
                    error = fresh->error();
                    fresh.reset();
                }
                found = made.emplace(target, std::move(fresh)).first;
            }
            destination = found->second.get();
        }
        if (!destination || !destination->append(entry)) {
            outcome.failures.append(target + QStringLiteral(": ") +
                                    (destination ? destination->error() : error));
            given.append(target);
            left.append({target, entry});
            continue;
        }
        ++outcome.sent;
    }
    outcome.left = int(left.size());
    // When nothing was sent, the spool stays untouched even if there were failures.
    if (outcome.sent == 0)
        return outcome;
    // Everything was sent, so the spool is removed rather than rewritten.
    if (left.isEmpty()) {
        QFile::remove(m_file);
        return outcome;
    }
    // The spool is rewritten with only the lines left, each with its target, after a fresh header.
    QByteArray bytes = csvLine(spoolHeader());
    for (const auto &[target, entry] : left)
        bytes += spoolLine(target, entry);
    FileWriteError failure;
    if (!writeFileWhole(m_file, bytes, &failure))
        // The sent lines stay too: sending them twice is better than losing the others.
        outcome.failures.append(QStringLiteral("zásobník %1: %2").arg(m_file, failure.text));
    return outcome;
}

} // namespace Vorlix
