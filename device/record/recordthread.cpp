/*
 * Runs every record call on one worker thread. Each public call wraps its work in a lambda, which
 * onThread queues to a worker object living on that thread and answers through a future. The
 * writer sits in a shared pointer that only the queued lambdas capture, so it is only touched
 * there. Calls run in the order they were made, and the destructor queues the writer's reset
 * behind them before ending the thread.
 */
#include "device/record/recordthread.h"

#include "device/record/recordwriter.h"

#include <QMetaObject>
#include <QPromise>

namespace Vorlix {

RecordThread::RecordThread(QString target, QString spoolFile, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_spoolFile(std::move(spoolFile))
    , m_worker(new QObject)
    , m_writer(std::make_shared<std::unique_ptr<RecordWriter>>())
{
    m_thread.setObjectName(QStringLiteral("record"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

RecordThread::~RecordThread()
{
    // The writer goes on its own thread, after the calls queued before it.
    QMetaObject::invokeMethod(m_worker, [writer = m_writer] { writer->reset(); });
    m_thread.quit();
    m_thread.wait();
}

template <typename Call>
auto RecordThread::onThread(Call call) -> QFuture<decltype(call())>
{
    // The promise is shared so it outlives this call: the queued lambda fills it later, while the
    // caller already holds the future.
    auto promise = std::make_shared<QPromise<decltype(call())>>();
    QFuture<decltype(call())> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(m_worker, [promise, call = std::move(call)]() mutable {
        promise->addResult(call());
        promise->finish();
    });
    return future;
}

QFuture<RecordResult> RecordThread::open()
{
    // The notices come from the record's thread and reach the owner's through its event loop;
    // the record's calls are over before this object goes (its destructor waits for them).
    const auto tell = [this](const QString &text) {
        QMetaObject::invokeMethod(this, [this, text] { emit notice(text); });
    };
    return onThread([writer = m_writer, target = m_target, spool = m_spoolFile, tell] {
        RecordResult result;
        *writer = RecordWriter::create(target, spool, &result.failure);
        if (!*writer)
            return result;
        (*writer)->setNotice(tell);
        result.ok = (*writer)->open(&result.failure);
        // A writer that failed to open is dropped, so later append() calls answer false with an
        // empty failure.
        if (!result.ok)
            writer->reset();
        return result;
    });
}

QFuture<RecordResult> RecordThread::append(RecordEntry entry)
{
    return onThread([writer = m_writer, entry = std::move(entry)] {
        RecordResult result;
        if (*writer)
            result.ok = (*writer)->append(entry, &result.failure);
        return result;
    });
}

QFuture<RecordRead> RecordThread::read(RecordFilter filter)
{
    return onThread([target = m_target, filter = std::move(filter)] {
        RecordRead result;
        // Each read makes its own record and connection, so it neither needs open() nor touches
        // the writer.
        std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &result.failure);
        if (record) {
            result.entries = record->read(filter);
            result.failure = record->error();
        }
        return result;
    });
}

} // namespace Vorlix
