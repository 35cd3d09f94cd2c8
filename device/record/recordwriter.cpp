/*
 * Carries a series' modules to the record and falls back to the spool for databases. open() and
 * append() try the record first. On a failure the spool can cover, goDown() marks the database
 * down and starts a retry deadline, during which modules go straight to the spool. The first
 * success after that tells the operator the database is back, and every success flushes this
 * target's spooled modules through the same record.
 */
#include "device/record/recordwriter.h"

namespace Vorlix {

RecordWriter::RecordWriter(std::unique_ptr<ProductionRecord> record, const QString &spoolFile)
    : m_record(std::move(record))
    , m_spool(spoolFile)
{}

std::unique_ptr<RecordWriter> RecordWriter::create(const QString &target, const QString &spoolFile,
                                                   QString *error)
{
    std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, error);
    if (!record)
        return nullptr;
    return std::make_unique<RecordWriter>(std::move(record), spoolFile);
}

void RecordWriter::tell(const QStringList &texts)
{
    if (!m_notice)
        return;
    for (const QString &text : texts)
        m_notice(text);
}

void RecordWriter::goDown()
{
    m_down = true;
    m_nextTry = QDeadlineTimer(m_retryMs);
    tell({QStringLiteral("Databázi %1 nelze použít (%2); záznamy modulů se ukládají do %3 a "
                         "odešlou se, až bude databáze dostupná (nebo vorlix-cli records --flush).")
              .arg(m_record->target(), m_record->error(), m_spool.file())});
}

bool RecordWriter::open(QString *error)
{
    const bool opened = m_record->open();
    tell(m_record->takeNotes());
    if (opened) {
        sendSpooled();
        return true;
    }
    if (!canSpool()) {
        *error = m_record->error();
        return false;
    }
    // The spool must take the modules, or the series would lose them.
    QString spoolError;
    if (!m_spool.check(&spoolError)) {
        *error = m_record->error() + QStringLiteral("; ") + spoolError;
        return false;
    }
    goDown();
    return true;
}

bool RecordWriter::append(const RecordEntry &entry, QString *error)
{
    // While the database is down and the retry deadline is still running, it is not tried at all,
    // so a dead server costs its connect time only once per interval (30 s by default).
    if (m_down && !m_nextTry.hasExpired())
        return spool(entry, error);
    if (m_record->append(entry)) {
        tell(m_record->takeNotes());
        if (m_down) {
            m_down = false;
            tell({QStringLiteral("Databáze %1 je opět dostupná.").arg(m_record->target())});
        }
        sendSpooled();
        return true;
    }
    tell(m_record->takeNotes());
    if (!canSpool()) {
        *error = m_record->error();
        return false;
    }
    return spool(entry, error);
}

bool RecordWriter::spool(const RecordEntry &entry, QString *error)
{
    // A first failure tells the operator. A failed retry after the deadline only restarts the
    // timer, so the notice is not repeated.
    if (!m_down)
        goDown();
    else if (m_nextTry.hasExpired())
        m_nextTry = QDeadlineTimer(m_retryMs);
    if (!m_spool.add(m_record->target(), entry, error)) {
        *error = m_record->error() + QStringLiteral("; ") + *error;
        return false;
    }
    ++m_spooled;
    return true;
}

void RecordWriter::sendSpooled()
{
    if (!canSpool())
        return;
    const SpoolFlush flushed =
        m_spool.flush(m_record->target(), [this](const QString &) { return m_record.get(); });
    if (flushed.sent > 0) {
        // The flush may send modules that other series or programs spooled for this target, so the
        // count is clamped: 2 spooled here and 5 sent leaves 0.
        m_spooled = qMax(0, m_spooled - flushed.sent);
        tell({QStringLiteral("Ze zásobníku %1 odesláno do databáze %2 záznamů: %3.")
                  .arg(m_spool.file(), m_record->target())
                  .arg(flushed.sent)});
    }
}

} // namespace Vorlix
