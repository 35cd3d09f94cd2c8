/*
 * Writes and reads CSV: a field is quoted only when it holds a comma, quote or line break, quotes
 * inside are doubled, and lines end in CR LF and are encoded as UTF-8. parseCsv scans the bytes
 * with a quoted flag and completes a row only at a newline. completeEnd holds the offset just past
 * the last complete line, so a trailing partial line is left out of rows.
 */
#include "device/record/csvformat.h"

namespace Vorlix {

QString csvField(const QString &text)
{
    // Example: abc stays as it is, while a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted.append(csvField(field));
    return (quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}

CsvRows parseCsv(const QByteArray &bytes)
{
    CsvRows result;
    QStringList row;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (quoted) {
            if (c != '"') {
                field.append(c);
            } else if (i + 1 < bytes.size() && bytes.at(i + 1) == '"') {
                field.append('"');
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        switch (c) {
        // A quote outside quotes opens quoting even in the middle of a field, and the quote itself
        // is dropped.
        case '"':
            quoted = true;
            break;
        case ',':
            // Bytes are decoded as UTF-8 only at the end of a field, so a multi-byte character is
            // never split.
            row.append(QString::fromUtf8(field));
            field.clear();
            break;
        case '\r':
            // Part of the CR LF that ends the line; a lone CR is kept.
            if (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n')
                field.append(c);
            break;
        case '\n':
            row.append(QString::fromUtf8(field));
            field.clear();
            result.rows.append(row);
            row.clear();
            // Example: for a,b CR LF c, rows holds one row (a, b) and completeEnd is 5, leaving c
            // unparsed.
            result.completeEnd = i + 1;
            break;
        default:
            field.append(c);
        }
    }
    return result;
}

} // namespace Vorlix
