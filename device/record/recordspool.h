#pragma once

// The spool: where a bench keeps the modules a database record could not take (the server cannot
// be reached, or failed mid-series), until they can be sent. A CSV file in the user's state folder
// with the record's columns and, first, the record each line belongs to; several programs may use
// it at once (a lock file guards every change).

#include "device/record/productionrecord.h"

#include <QString>

#include <functional>

namespace Vorlix {

// record-spool.csv in the user's state folder: $XDG_STATE_HOME/vorlix, by default
// ~/.local/state/vorlix. Not among the settings: it is data the program keeps between runs.
QString recordSpoolFile();
// The spool of the program whose settings are `settingsFile`: recordSpoolFile(). Earlier versions
// kept it beside the settings file; the modules of a spool found there are moved into it first,
// so that none is lost. When they cannot be moved, the old spool is the one used.
QString recordSpoolFileFor(const QString &settingsFile);

struct SpoolFlush
{
    int sent = 0;
    int left = 0;         // still in the spool
    QStringList failures; // per record that could not take its lines: "record: reason"
};

class RecordSpool
{
public:
    explicit RecordSpool(const QString &file);

    const QString &file() const { return m_file; }

    // Whether the spool could keep a module now: its lock file can be made and it can be read.
    // False with the reason in error (a full disk named as such).
    bool check(QString *error) const;
    // Keeps one module for the record `target`; false with the reason in error.
    bool add(const QString &target, const RecordEntry &entry, QString *error);
    // The modules waiting, with the record each is for; nothing with the reason in error.
    std::optional<QList<std::pair<QString, RecordEntry>>> entries(QString *error) const;
    // Sends the waiting modules to their records, oldest first, one transaction each, and takes
    // those sent out of the spool; only the record `onlyTarget` when it is given. `record` gives
    // the record for a target (the one a series has open); by default a new one is made.
    SpoolFlush flush(const QString &onlyTarget = {},
                     const std::function<ProductionRecord *(const QString &)> &record = {});

    // The spool's header line and the module's line: a spool of that one module, for the operator
    // to keep when neither the record nor the spool could take it (put into the spool, a flush
    // sends it).
    static QByteArray linesFor(const QString &target, const RecordEntry &entry);

private:
    QString m_file;
};

} // namespace Vorlix
