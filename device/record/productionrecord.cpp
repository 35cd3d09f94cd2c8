/*
 * Chooses the kind of production record from how its target is written, builds the matching
 * object, and names the two database tables.
 */
#include "device/record/productionrecord.h"

#include "device/record/csvrecord.h"
#include "device/record/sqlrecord.h"

namespace Vorlix {

RecordKind recordKindOf(const QString &target)
{
    if (target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return RecordKind::Postgresql;
    // Suffixes are matched case-insensitively, so "LINE3.DB" is SQLite, while "line3.txt" or a
    // bare "line3" falls through to CSV.
    for (const char *suffix : {".sqlite", ".sqlite3", ".db"}) {
        if (target.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return RecordKind::Sqlite;
    }
    return RecordKind::Csv;
}

std::unique_ptr<ProductionRecord> makeProductionRecord(const QString &target, QString *error)
{
    switch (recordKindOf(target)) {
    case RecordKind::Csv:
        return std::make_unique<CsvRecord>(target);
    case RecordKind::Sqlite:
        return SqlRecord::sqlite(target);
    case RecordKind::Postgresql:
        return SqlRecord::postgresql(target, error);
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

QString recordTableName()
{
    return QStringLiteral("vorlix_record");
}

QString recordSchemaTableName()
{
    return QStringLiteral("vorlix_schema");
}

} // namespace Vorlix
