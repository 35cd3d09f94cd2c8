#pragma once

// A production record kept on a thread of its own: a database that does not answer (at most its
// 5 s connect time) or another bench's SQLite transaction holds up only that thread, never the
// links of the ports or a window. The writer is made, opened and used on the thread, as its QtSql
// connection must be; the series awaits each result.

#include "device/record/recordentry.h"
#include "device/record/recordfilter.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

namespace Vorlix {

class RecordWriter;

// What a call on the record thread ended with: false with the reason when nothing was kept.
struct RecordResult
{
    bool ok = false;
    QString failure;
};

// What a read of the record gave: the modules, or nothing with the reason.
struct RecordRead
{
    std::optional<QList<RecordEntry>> entries;
    QString failure;
};

class RecordThread final : public QObject
{
    Q_OBJECT

public:
    // The record named `target` (a CSV file, a SQLite file, a PostgreSQL address) with the spool
    // for a database; nothing happens until open().
    RecordThread(QString target, QString spoolFile, QObject *parent = nullptr);
    // Waits for the record's last call and ends the thread.
    ~RecordThread() override;

    RecordThread(const RecordThread &) = delete;
    RecordThread &operator=(const RecordThread &) = delete;

    // Makes and readies the record (RecordWriter::create and open).
    QFuture<RecordResult> open();
    // Records one module (RecordWriter::append).
    QFuture<RecordResult> append(RecordEntry entry);
    // Reads the modules the filter wants, through a connection of the read's own.
    QFuture<RecordRead> read(RecordFilter filter);

signals:
    // What the operator should know (a torn line mended, the database gone or back); one text per
    // signal, without a line end. Emitted in the thread of the record's owner.
    void notice(const QString &text);

private:
    template <typename Call>
    auto onThread(Call call) -> QFuture<decltype(call())>;

    QString m_target;
    QString m_spoolFile;
    QThread m_thread;
    // Lives on m_thread; the writer only ever used there.
    QObject *m_worker = nullptr;
    std::shared_ptr<std::unique_ptr<RecordWriter>> m_writer;
};

} // namespace Vorlix
