/*
 * Defines the record's fixed column list and maps each column to its name and to the matching
 * RecordEntry member, in both directions. recordColumns() is the one ordering that CSV headers,
 * spool lines and parsing iterate. recordColumnName and recordColumnNamed translate between header
 * text and columns, while recordField and setRecordField move values between an entry and text.
 * RecordSource gathers the values shared by a whole series once, and makeRecordEntry combines them
 * with one module's SeriesEntry.
 */
#include "device/record/recordentry.h"

#include "device/record/seriesrecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace Vorlix {

namespace {

// Tries LOGNAME, then USER, then the passwd entry of the effective uid; without such an entry, the
// numeric uid is returned.
QString loginName()
{
    for (const char *variable : {"LOGNAME", "USER"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    if (const passwd *user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(::geteuid());
}

// Returns an empty string for a path that is not a regular file or cannot be read. Otherwise it
// returns the lowercase hex SHA-256 of the whole contents, 64 characters long.
QString fileChecksum(const QString &file)
{
    // Checked first, so that a FIFO or a folder is never opened and read.
    if (!QFileInfo(file).isFile())
        return {};
    QFile input(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!input.open(QIODevice::ReadOnly) || !hash.addData(&input))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

const QList<RecordColumn> &recordColumns()
{
    // The first nine entries are the first versions' columns in their old order;
    // firstRecordColumns() takes that prefix, so a column inserted before the ninth would change
    // it.
    static const QList<RecordColumn> columns{
        RecordColumn::Time,       RecordColumn::Port,    RecordColumn::Firmware,
        RecordColumn::Type,       RecordColumn::Range,   RecordColumn::Outputs,
        RecordColumn::ResultText, RecordColumn::Codes,   RecordColumn::Backup,
        RecordColumn::ResultCode, RecordColumn::Bench,   RecordColumn::Operator,
        RecordColumn::Project,    RecordColumn::Checksum};
    return columns;
}

const QList<RecordColumn> &firstRecordColumns()
{
    // The prefix from Time through Backup.
    static const QList<RecordColumn> columns = recordColumns().mid(0, 9);
    return columns;
}

QString recordColumnName(RecordColumn column)
{
    switch (column) {
    case RecordColumn::Time:
        return QStringLiteral("time");
    case RecordColumn::Port:
        return QStringLiteral("port");
    case RecordColumn::Firmware:
        return QStringLiteral("firmware");
    case RecordColumn::Type:
        return QStringLiteral("type");
    case RecordColumn::Range:
        return QStringLiteral("range");
    case RecordColumn::Outputs:
        return QStringLiteral("outputs");
    case RecordColumn::ResultText:
        return QStringLiteral("result");
    case RecordColumn::Codes:
        return QStringLiteral("codes");
    case RecordColumn::Backup:
        return QStringLiteral("backup");
    case RecordColumn::ResultCode:
        return QStringLiteral("result_code");
    case RecordColumn::Bench:
        return QStringLiteral("bench");
    case RecordColumn::Operator:
        return QStringLiteral("operator");
    case RecordColumn::Project:
        return QStringLiteral("project");
    case RecordColumn::Checksum:
        return QStringLiteral("checksum");
    }
    return {};
}

// A linear, case-sensitive comparison against each current name, so "Time" or "time " yields
// nullopt.
std::optional<RecordColumn> recordColumnNamed(const QString &name)
{
    for (const RecordColumn column : recordColumns()) {
        if (recordColumnName(column) == name)
            return column;
    }
    return std::nullopt;
}

QString recordField(const RecordEntry &entry, RecordColumn column)
{
    switch (column) {
    case RecordColumn::Time:
        // The time is formatted by seriesTimeText; every other column returns the stored text
        // unchanged.
        return seriesTimeText(entry.time);
    case RecordColumn::Port:
        return entry.port;
    case RecordColumn::Firmware:
        return entry.firmware;
    case RecordColumn::Type:
        return entry.type;
    case RecordColumn::Range:
        return entry.range;
    case RecordColumn::Outputs:
        return entry.outputs;
    case RecordColumn::ResultText:
        return entry.resultText;
    case RecordColumn::Codes:
        return entry.codes;
    case RecordColumn::Backup:
        return entry.backup;
    case RecordColumn::ResultCode:
        return entry.resultCode;
    case RecordColumn::Bench:
        return entry.bench;
    case RecordColumn::Operator:
        return entry.operatorName;
    case RecordColumn::Project:
        return entry.project;
    case RecordColumn::Checksum:
        return entry.checksum;
    }
    return {};
}

bool setRecordField(RecordEntry &entry, RecordColumn column, const QString &text)
{
    switch (column) {
    case RecordColumn::Time:
        // An ISO text that does not parse leaves the time invalid and returns false; this is the
        // only column whose text can be refused.
        entry.time = QDateTime::fromString(text, Qt::ISODate);
        return entry.time.isValid();
    case RecordColumn::Port:
        entry.port = text;
        break;
    case RecordColumn::Firmware:
        entry.firmware = text;
        break;
    case RecordColumn::Type:
        entry.type = text;
        break;
    case RecordColumn::Range:
        entry.range = text;
        break;
    case RecordColumn::Outputs:
        entry.outputs = text;
        break;
    case RecordColumn::ResultText:
        entry.resultText = text;
        break;
    case RecordColumn::Codes:
        entry.codes = text;
        break;
    case RecordColumn::Backup:
        entry.backup = text;
        break;
    case RecordColumn::ResultCode:
        entry.resultCode = text;
        break;
    case RecordColumn::Bench:
        entry.bench = text;
        break;
    case RecordColumn::Operator:
        entry.operatorName = text;
        break;
    case RecordColumn::Project:
        entry.project = text;
        break;
    case RecordColumn::Checksum:
        entry.checksum = text;
        break;
    }
    return true;
}

// Collects the values shared by every module of a series once.
RecordSource RecordSource::forProjectFile(const QString &projectFile)
{
    RecordSource source;
    source.bench = QSysInfo::machineHostName();
    source.operatorName = loginName();
    // The path is made absolute whether or not the file exists, while the checksum below is empty
    // when the file cannot be read.
    source.project = projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absoluteFilePath();
    source.checksum = fileChecksum(projectFile);
    return source;
}

RecordEntry makeRecordEntry(const SeriesEntry &entry, const RecordSource &source)
{
    RecordEntry record;
    record.time = entry.time;
    record.bench = source.bench;
    record.port = entry.port;
    record.firmware = entry.identity.version;
    record.type = entry.identity.hwType;
    record.range = entry.identity.range;
    record.outputs = entry.identity.outputs;
    // Code and text both come from entry.result; the text also depends on limitsSnapped, while the
    // key does not.
    record.resultCode = seriesResultKey(entry.result);
    record.resultText = seriesResultText(entry.result, entry.limitsSnapped);
    // Codes are joined with single blanks: {"E1", "W3"} becomes "E1 W3".
    record.codes = entry.codes.join(QLatin1Char(' '));
    record.backup = entry.backupFile;
    record.project = source.project;
    record.checksum = source.checksum;
    record.operatorName = source.operatorName;
    return record;
}

} // namespace Vorlix
