#pragma once

// What a series writes its modules through: the production record, and for a database the spool
// that keeps the modules while the database cannot take them. The operator is told once when the
// database stops taking modules and once when it takes them again; the spooled modules are sent
// as soon as it does.
//
// The calls wait for the database (a server that does not answer: at most its 5 s connect time,
// SQLite: another bench's transaction), so a window keeps its writer in a worker thread: a
// writer, like its QtSql connection, is made and used in one thread.
//
// A series uses it so:
//   auto writer = RecordWriter::create(target, recordSpoolFileFor(settingsFile), &error);
//   writer->setNotice(...);                      // null writer: the name is no record
//   writer->open(&error);                        // false: no module could be kept, stop
//   const RecordSource source = RecordSource::forProjectFile(projectFile);  // once
//   writer->append(makeRecordEntry(seriesEntry, source), &error);  // per module; false: lost

#include "device/record/productionrecord.h"
#include "device/record/recordspool.h"

#include <QDeadlineTimer>

#include <functional>
#include <memory>

namespace Vorlix {

class RecordWriter
{
public:
    RecordWriter(std::unique_ptr<ProductionRecord> record, const QString &spoolFile);
    // The record named `target` (see makeProductionRecord); nothing when the name cannot be a
    // record, with the reason in error.
    static std::unique_ptr<RecordWriter> create(const QString &target, const QString &spoolFile,
                                                QString *error);

    // What the operator should know (a torn line mended, the database gone or back); one text
    // per call, without a line end.
    void setNotice(std::function<void(const QString &text)> notice)
    {
        m_notice = std::move(notice);
    }
    // How long after a failure the database is left alone (each module goes to the spool).
    void setRetryInterval(int ms) { m_retryMs = ms; }

    // Readies the record. False (with the reason) when no module could be kept: a CSV record
    // that cannot be written, a file that is no record of ours (not spooled: waiting mends
    // nothing), or a database that cannot be reached and a spool that cannot be written either.
    bool open(QString *error);
    // Records one module: in the record, or in the spool. False (with the reason) when it is in
    // neither: RecordSpool::linesFor gives what the operator should keep then.
    bool append(const RecordEntry &entry, QString *error);

    const ProductionRecord &record() const { return *m_record; }
    // The modules that went to the spool during this series and are still there.
    int spooled() const { return m_spooled; }

private:
    // A database that cannot be reached now: a CSV file or a record refused as none of ours is
    // no better later.
    bool canSpool() const { return m_record->kind() != RecordKind::Csv && !m_record->refused(); }
    void tell(const QStringList &texts);
    // The database failed: the operator is told, the next try waits.
    void goDown();
    // The database failed: the module goes to the spool, the operator is told once.
    bool spool(const RecordEntry &entry, QString *error);
    void sendSpooled();

    std::unique_ptr<ProductionRecord> m_record;
    RecordSpool m_spool;
    std::function<void(const QString &)> m_notice;
    int m_retryMs = 30000;
    bool m_down = false; // the database failed and has not taken a module since
    QDeadlineTimer m_nextTry;
    int m_spooled = 0;
};

} // namespace Vorlix
