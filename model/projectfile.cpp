// Saving reads the old file once, applies the key-by-key rules to it in memory and replaces the
// file atomically; loading reads the file once and repairs what is missing or unusable.

#include "model/projectfile.h"
#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/clock.h"
#include "model/codepage.h"
#include "model/failure.h"
#include "model/fileguard.h"
#include "model/profiledocumentchanges.h"
#include "model/profilefile.h"
#include "model/project.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace Vorlix {

namespace {

// Every save writes these bytes as HEADER's Ident. Loading compares the stored Ident to them byte
// for byte, and any other value ends the load as NotAProject before the project is touched.
constexpr QByteArrayView ProjectIdentBytes("PROJECT_TORVEL");
const QString SectionHeader = QStringLiteral("HEADER");
const QString SectionInfo = QStringLiteral("Info");
const QString SectionRanges = QStringLiteral("TableRanges");
const QString SectionOutputs = QStringLiteral("TableOutputs");
const QString SectionDescription = QStringLiteral("Description");
const QString SectionCalibration = QStringLiteral("Calibration");
const QString KeyDateTime = QStringLiteral("DateTime");

// Values that mark a key as missing.
constexpr qint64 MissingInfo = -100;        // Info, TableRanges and Description's Length
// Calibration keys use their own marker. A Period stored as "-200" counts as missing and takes its
// default, while "-100" there is an ordinary out-of-range value.
constexpr qint64 MissingCalibration = -200; // Calibration

// Pieces are counted in comment characters before escaping. For example, 25 characters give Length
// (25 + 9) / 10 = 3, in pieces of 10, 10 and 5, and an empty comment gives Length 0 with no Line
// keys.
constexpr int DescriptionPieceLength = 10;

// Table keys carry the column number with at least two digits (Range01), comment keys the
// piece number with at least three (Line001).
constexpr int TableKeyDigits = 2;
// The same width is used by writeDescription to name the keys and by readDescription to find them,
// so the two must agree.
constexpr int LineKeyDigits = 3;

// A key name with its number, as the file writes it.
class NumberedKey
{
public:
    // Zeros pad the number up to `digits`, and a wider number is not cut. ("Range", 7, 2) gives
    // Range07, ("Line", 12, 3) gives Line012 and ("Range", 120, 2) gives Range120. The prefix and
    // the padded number must fit in the 32-byte buffer.
    NumberedKey(QByteArrayView prefix, int number, int digits)
    {
        char text[16];
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
        const qsizetype width = end.ptr - text;
        std::memcpy(m_text, prefix.data(), size_t(prefix.size()));
        m_size = prefix.size();
        for (qsizetype pad = width; pad < digits; ++pad)
            m_text[m_size++] = '0';
        std::memcpy(m_text + m_size, text, size_t(width));
        m_size += width;
    }
    // The view points into this object's own buffer, so it is only usable while the NumberedKey
    // lives, as in the single calls that build it inline.
    QByteArrayView bytes() const { return QByteArrayView(m_text, m_size); }

private:
    char m_text[32];
    qsizetype m_size = 0;
};

// Writes a whole number as plain decimal bytes with no padding: -100 becomes "-100".
void setWhole(ProfileChanges &changes, QStringView section, QByteArrayView key, qint64 value)
{
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    changes.set(section, key, QByteArrayView(text, end.ptr - text));
}

// The moment of a save, taken apart once: every local-time conversion asks the system's time zone
// again.
struct SaveMoment
{
    // The date and time are kept apart so that shown(), stored() and store() format them without
    // converting the moment again.
    QDate date;
    QTime time;

    // The QDateTime is built from the same date and time that were stored and shown, so all three
    // agree.
    QDateTime moment() const { return QDateTime(date, time); }

    QString shown() const { return userDateTimeText(date, time); }
    // The stored form: yyyy-MM-dd-HH-mm-ss.
    QString stored() const
    {
        // For example, 8 January 2004 at 14:05:09 gives "2004-01-08-14-05-09".
        return date.toString(u"yyyy-MM-dd") + QLatin1Char('-') + time.toString(u"HH-mm-ss");
    }
    void store(ProfileChanges &changes, QStringView section, QByteArrayView key) const
    {
        // The byte path below assumes a four-digit year. Any other year goes through QDate's own
        // formatting instead.
        if (date.year() < 1000 || date.year() > 9999) { // QDate's own form of other years
            changes.set(section, key, QStringView(stored()));
            return;
        }
        // For years 1000..9999 the result is exactly 19 bytes: 4 for the year, 2 for each of the
        // five other fields and 5 dashes.
        char text[19];
        const int fields[] = {date.year(), date.month(),  date.day(),
                              time.hour(), time.minute(), time.second()};
        char *out = text;
        for (const int field : fields) {
            if (out != text)
                *out++ = '-';
            // Fields below 10 get a leading zero, so month 1 becomes "01". The year never needs
            // one here because it is at least 1000.
            if (field < 10)
                *out++ = '0';
            out = std::to_chars(out, text + sizeof text, field).ptr;
        }
        changes.set(section, key, QByteArrayView(text, out - text));
    }
};

// True when the value is the marker's text ("-100"): a key stored as its marker is missing.
bool isMarkerText(QByteArrayView text, qint64 marker)
{
    // This is an exact byte comparison with the marker's decimal text, so only that exact spelling
    // is caught here. A value that parses to the marker but is written differently is caught after
    // parsing in wholeValue.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, marker);
    return text == QByteArrayView(digits, end.ptr - digits);
}

// A whole-number key of the given width, from its stored bytes (a null view when absent).
// Missing, equal to the marker, or not a whole number of that width (which is reported under
// `label`) all give nothing.
template <typename T>
std::optional<T> wholeValue(QByteArrayView stored, qint64 marker, const QString &label, int step)
{
    // An absent or empty value gives nothing without a report. Only a present value that fails to
    // parse is reported.
    const QByteArrayView text = iniValueBytes(stored);
    if (text.isEmpty() || isMarkerText(text, marker))
        return std::nullopt;
    const std::optional<qint64> value =
        iniBytesToWhole(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!value) {
        errShow(label, ErrNo::TypeMismatch, standardErrorDescription(ErrNo::TypeMismatch), step,
                true);
        return std::nullopt;
    }
    // This catches a value equal to the marker whose text differed from the marker's plain
    // spelling.
    if (*value == marker)
        return std::nullopt;
    return static_cast<T>(*value);
}

// Looks up the stored bytes of section and key, then applies wholeValue's rules to them.
template <typename T>
std::optional<T> readWhole(const ProfileDocument &document, const QString &section,
                           const QString &key, qint64 marker, const QString &label, int step)
{
    return wholeValue<T>(document.valueBytes(section, key), marker, label, step);
}

// A number key from its stored bytes; iniFloatGet reports a text that is no number and gives the
// marker for it.
std::optional<double> numberValue(QByteArrayView stored, qint64 marker)
{
    // A genuine value equal to the marker also reads as missing. For example, a rangeMin of -100
    // is treated as absent and becomes 0.0 with the Range repair set.
    const double value = iniFloatGet(stored, static_cast<double>(marker));
    if (value == static_cast<double>(marker))
        return std::nullopt;
    return value;
}

std::optional<double> readNumber(const ProfileDocument &document, const QString &section,
                                 const QString &key, qint64 marker)
{
    return numberValue(document.valueBytes(section, key), marker);
}

// The Failure is thrown out of the load or store callback. The guarded save turns it into a report
// and a false result.
[[noreturn]] void raiseFileFailure(const FileWriteError &failure, const QString &fileName)
{
    throw Failure(fileFailureNumber(failure), fileFailureDescription(failure, fileName));
}

void writeDescription(ProfileChanges &changes, const Project &project)
{
    guardedVoid(QStringLiteral("CHardware.SaveDescription"), [&](Steps &at) {
        at(10);
        // The comment is escaped once; each piece of ten characters is the part of the escaped
        // text its characters became.
        const QString &description = project.description();
        // Escaping is done once for the whole comment. Each piece's slice of the escaped text is
        // then found by counting the width each original character took: 2 for CR, LF and
        // backslash, 1 for anything else.
        const QString escaped = strCrlfOut(description);
        const qsizetype pieces =
            (description.size() + DescriptionPieceLength - 1) / DescriptionPieceLength;
        at(20);
        // Length counts pieces, not characters. Reading uses it as the highest Line number to
        // collect.
        setWhole(changes, SectionDescription, "Length", pieces);
        qsizetype from = 0;
        for (qsizetype piece = 0; piece < pieces; ++piece) {
            at(30);
            qsizetype length = 0;
            for (const QChar ch :
                 QStringView(description)
                     .sliced(
                         piece * DescriptionPieceLength,
                         std::min<qsizetype>(DescriptionPieceLength,
                                             description.size() - piece * DescriptionPieceLength)))
                length +=
                    ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\\')
                        ? 2
                        : 1;
            // The slice starts where the previous piece ended. For "a\r\nb" the single piece spans
            // 1 + 2 + 2 + 1 = 6 escaped characters, so an escape never straddles two Line keys.
            changes.set(SectionDescription,
                        NumberedKey("Line", int(piece + 1), LineKeyDigits).bytes(),
                        QStringView(escaped).sliced(from, length));
            from += length;
        }
    });
}

bool readDescription(const ProfileDocument &document, Project &project)
{
    const QString label = QStringLiteral("CHardware.LoadDescription");
    return guarded(label, false, [&](Steps &at) {
        at(10);
        // The description is cleared first, so a missing Length or a failure part-way leaves it
        // empty rather than holding the old text.
        project.setDescription(QString());
        at(20);
        const std::optional<qint16> length = readWhole<qint16>(
            document, SectionDescription, QStringLiteral("Length"), MissingInfo, label, 20);
        if (!length)
            return false;
        // Pieces are gathered up to the stored Length. A negative Length expects none, which is
        // why `complete` compares against max(length, 0).
        const QList<ProfileDocument::NumberedValue> pieces = document.numberedValues(
            SectionDescription, QStringLiteral("Line"), LineKeyDigits, *length);
        qsizetype size = 0;
        for (const ProfileDocument::NumberedValue &piece : pieces)
            size += iniValueBytes(piece.bytes).size();
        // The pieces are undone one by one (an escape never spans two) into the code page's
        // bytes, and the whole decoded once.
        QByteArray text;
        // The buffer is reserved once from the total of the stored piece bytes, before any piece
        // is unescaped.
        text.reserve(size);
        bool complete = pieces.size() == std::max<int>(*length, 0);
        for (const ProfileDocument::NumberedValue &piece : pieces) {
            at(30);
            const QByteArrayView escaped = iniValueBytes(piece.bytes);
            // An empty piece makes the result false, but it is skipped rather than ending the
            // read, so the other pieces still join.
            if (escaped.isEmpty()) {
                complete = false;
                continue;
            }
            appendStrCrlfIn(text, escaped);
        }
        at(40);
        // The joined bytes are decoded from the code page in a single pass at the end.
        project.setDescription(fromCodePage(text));
        return complete;
    });
}

SaveMoment writeDateAndTime(ProfileChanges &changes)
{
    return guarded(QStringLiteral("CHardware.SaveDateAndTime"), SaveMoment(), [&](Steps &at) {
        at(10);
        // Date and time come from one clock reading, so they belong to the same instant.
        const LocalDateTime local = currentLocalDateTime();
        const SaveMoment now{local.date, local.time};
        at(20);
        now.store(changes, SectionInfo, "DateTime");
        return now;
    });
}

QString readDateAndTime(const ProfileDocument &document)
{
    const QString label = QStringLiteral("CHardware.LoadDateAndTime");
    return guarded(label, QString(), [&](Steps &at) {
        at(10);
        const std::optional<QString> found =
            iniKeyFind(document, SectionInfo, KeyDateTime, MissingInfo);
        // Surrounding spaces are trimmed. A missing key and one holding the marker text both show
        // the fixed unknown text.
        const QString stored = found ? found->trimmed() : QString();
        if (!found || stored == QString::number(MissingInfo))
            return QStringLiteral("Neznámé");
        at(20);
        // Year, month, day, hour, minute and second stand at fixed places: 2004-01-08-14-05-09.
        const int starts[] = {0, 5, 8, 11, 14, 17};
        const int lengths[] = {4, 2, 2, 2, 2, 2};
        int fields[6] = {};
        for (int i = 0; i < 6; ++i) {
            // A stored text too short for a field gives an empty view, which fails the digit
            // check. For example, "2004-01-08" fails at the hour, is reported, and is shown as
            // stored.
            const QStringView field = QStringView(stored).mid(starts[i], lengths[i]);
            bool digits = !field.isEmpty();
            for (const QChar ch : field)
                digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            if (!digits) {
                at(30);
                errShow(label, ErrNo::TypeMismatch, standardErrorDescription(ErrNo::TypeMismatch),
                        30, true);
                return stored;
            }
            fields[i] = field.toInt();
        }
        at(40);
        // QDate and QTime accept any digits but become invalid for impossible values, such as
        // 2004-02-30 or 25:00:00.
        const QDate date(fields[0], fields[1], fields[2]);
        const QTime time(fields[3], fields[4], fields[5]);
        // Numbers outside the calendar (month 13, hour 25) are shown as they are stored.
        if (!date.isValid() || !time.isValid())
            return stored;
        return userDateTimeText(date, time);
    });
}

void writeCalibData(ProfileChanges &changes, const Project &project)
{
    guardedVoid(QStringLiteral("CHardware.SaveCalibData"), [&](Steps &at) {
        at(10);
        setWhole(changes, SectionCalibration, "Period", project.period());
        setWhole(changes, SectionCalibration, "Gain", project.gain());
        setWhole(changes, SectionCalibration, "Zero", project.zero());
        at(20);
        // Hysteresis goes through iniFloatSet, while the three whole-number keys above are written
        // as plain integers.
        iniFloatSet(changes, SectionCalibration, "Hyst", project.hyst());
    });
}

bool readCalibData(const ProfileDocument &document, Project &project)
{
    const QString label = QStringLiteral("CHardware.LoadCalibData");
    return guarded(label, false, [&](Steps &at) {
        // Any missing or clamped value clears `intact`, but every key is still read and set.
        bool intact = true;
        // Missing gives the default; outside the bounds gives the nearer bound.
        const auto bounded = [&](std::optional<qint32> value, qint32 fallback, qint32 low,
                                 qint32 high) {
            if (!value) {
                intact = false;
                return fallback;
            }
            if (*value < low || *value > high) {
                intact = false;
                // For example, a stored Gain of 150 becomes 100, and a Period of 2 becomes 4.
                return qBound(low, *value, high);
            }
            return *value;
        };
        at(10);
        project.setPeriod(
            bounded(readWhole<qint32>(document, SectionCalibration, QStringLiteral("Period"),
                                      MissingCalibration, label, 10),
                    4, 4, 1023));
        at(20);
        project.setGain(
            bounded(readWhole<qint32>(document, SectionCalibration, QStringLiteral("Gain"),
                                      MissingCalibration, label, 20),
                    0, -100, 100));
        at(30);
        project.setZero(
            bounded(readWhole<qint32>(document, SectionCalibration, QStringLiteral("Zero"),
                                      MissingCalibration, label, 30),
                    0, -100, 100));
        at(40);
        const std::optional<double> hyst =
            readNumber(document, SectionCalibration, QStringLiteral("Hyst"), MissingCalibration);
        if (!hyst || *hyst < 0.0 || *hyst > 3.0)
            intact = false;
        // A missing hysteresis becomes 0.0, a value of 5.0 becomes 3.0 and -1.0 becomes 0.0.
        project.setHyst(hyst ? qBound(0.0, *hyst, 3.0) : 0.0);
        return intact;
    });
}

// The parts on their own: each reads the file, does its keys and writes the file back.

} // namespace

namespace {

// A save: the old file's bytes are loaded (none for a new file), the keys gathered by the rules
// and applied to them in one pass, and the bytes stored; both may raise a failure.
template <typename Load, typename Store>
bool saveProject(Project &project, Load load, Store store)
{
    return guarded(QStringLiteral("CHardware.Save"), false, [&](Steps &at) {
        at(10);
        const SwitchingTable *table = project.table();
        // Without a table nothing is loaded or written, and the result is false.
        if (!table)
            return false;
        at(20);
        // The old bytes are read before any change is gathered, so a read failure stops the save
        // with the file untouched.
        const QByteArray old = load();
        at(30);
        ProfileChanges changes;
        changes.set(SectionHeader, "Ident", ProjectIdentBytes);
        setWhole(changes, SectionInfo, "HWType", project.hwType());
        setWhole(changes, SectionInfo, "Outputs", project.outputs());
        setWhole(changes, SectionInfo, "ADconvBits", project.adConvBits());
        iniFloatSet(changes, SectionInfo, "rangeMin", project.rangeMin());
        iniFloatSet(changes, SectionInfo, "rangeMax", project.rangeMax());
        setWhole(changes, SectionInfo, "TableItemsCount", table->count());
        at(40);
        // The width is clamped to 0..255 to fit quint8. For example, 6 outputs give width 6.
        const auto width = static_cast<quint8>(qBound(0, int(project.outputs()), 255));
        for (int column = 1; column <= table->count(); ++column) {
            at(50);
            // Columns are 1-based, so column 3 is written as Range03 and Output03.
            const TableColumn &item = table->item(column);
            iniFloatSet(changes, SectionRanges,
                        NumberedKey("Range", column, TableKeyDigits).bytes(), item.rangeMaxTech());
            changes.set(SectionOutputs, NumberedKey("Output", column, TableKeyDigits).bytes(),
                        QStringView(decToBin(item.bits(), width)));
        }
        at(60);
        writeDescription(changes, project);
        at(70);
        const SaveMoment moment = writeDateAndTime(changes);
        at(80);
        writeCalibData(changes, project);
        at(90);
        // All gathered keys are applied to the old bytes in one pass, so keys this save does not
        // name keep their stored values.
        store(changes.appliedTo(old));
        at(100);
        // The shown date is set only after store returns. A failed store leaves the project's date
        // text as it was.
        project.setDateTimeText(moment.shown());
        return true;
    });
}

} // namespace

bool writeProjectFile(const QString &fileName, Project &project)
{
    return saveProject(
        project,
        [&] {
            QByteArray bytes;
            // Only Unreadable stops the save. Any other outcome, such as a file that does not yet
            // exist, continues with whatever bytes were read, possibly none.
            if (ProfileDocument::readFile(fileName, -1, bytes) ==
                ProfileDocument::ReadResult::Unreadable)
                raiseFileFailure(FileWriteError{QFileDevice::ReadError, QString(), 0}, fileName);
            return bytes;
        },
        [&](const QByteArray &bytes) {
            FileWriteError failure;
            // The write failure's own details are carried into the raised Failure.
            if (!writeFileWhole(fileName, bytes, &failure))
                raiseFileFailure(failure, fileName);
        });
}

// With no old bytes, the result holds only the keys this save sets. It stays empty when the save
// returns false.
QByteArray projectFileBytes(Project &project)
{
    QByteArray bytes;
    saveProject(
        project, [] { return QByteArray(); }, [&](QByteArray saved) { bytes = std::move(saved); });
    return bytes;
}

namespace {

// A load: the document comes from `load` (false: no document, not a project).
template <typename Load>
LoadResult loadProject(Project &project, bool *failed, ProjectRepairs *repairs, Load load)
{
    const QString label = QStringLiteral("CHardware.Load");
    // When an unexpected failure ends here after the record was touched, the record counts as
    // loaded with repairs.
    LoadResult result = LoadResult::NotAProject;
    ProjectRepairs unused;
    // A local stands in when the caller passes no repairs, so the flag code below never checks for
    // null.
    ProjectRepairs &repaired = repairs ? *repairs : unused;
    repaired = {};
    const bool finished = guardedVoid(label, [&](Steps &at) {
        at(10);
        ProfileDocument document;
        // A load that gives no document leaves the result NotAProject.
        if (!load(document))
            return;
        at(20);
        if (iniValueBytes(document, SectionHeader, QStringLiteral("Ident")) != ProjectIdentBytes)
            return;
        // From here on, a failure that escapes to the guard leaves the result Repaired, as the
        // header promises.
        result = LoadResult::Repaired;

        at(30);
        // The old columns are dropped before any are read, so only columns from this file end up
        // in the table.
        project.initTable();
        SwitchingTable &table = *project.table();

        at(40);
        std::optional<qint16> whole = readWhole<qint16>(
            document, SectionInfo, QStringLiteral("HWType"), MissingInfo, label, 40);
        // An HWType outside 1..hwList().upperBound() becomes 1, and so does a missing one.
        if (!whole || *whole < 1 || *whole > hwList().upperBound()) {
            whole = 1;
            repaired |= ProjectRepair::ModuleType;
        }
        project.setHwType(*whole);
        at(50);
        // A number of outputs no module has is an invalid value like a missing one.
        whole = readWhole<qint16>(document, SectionInfo, QStringLiteral("Outputs"), MissingInfo,
                                  label, 50);
        if (!whole || outputsTableIndex(*whole) == 0) {
            // The repair value is 8 outputs, not the project's default of 6.
            whole = 8;
            repaired |= ProjectRepair::Outputs;
        }
        project.setOutputs(*whole);
        at(60);
        whole = readWhole<qint16>(document, SectionInfo, QStringLiteral("ADconvBits"), MissingInfo,
                                  label, 60);
        // ADconvBits is repaired only when missing. Any whole number that fits qint16 is kept as
        // read.
        repaired.setFlag(ProjectRepair::Resolution, !whole);
        project.setAdConvBits(whole.value_or(8));
        at(70);
        std::optional<double> number =
            readNumber(document, SectionInfo, QStringLiteral("rangeMin"), MissingInfo);
        // rangeMin uses setFlag, but rangeMax below only adds the flag. Using setFlag there as
        // well would clear the Range flag a missing rangeMin had set.
        repaired.setFlag(ProjectRepair::Range, !number);
        project.setRangeMin(number.value_or(0.0));
        number = readNumber(document, SectionInfo, QStringLiteral("rangeMax"), MissingInfo);
        if (!number)
            repaired |= ProjectRepair::Range;
        project.setRangeMax(number.value_or(10.0));

        at(80);
        whole = readWhole<qint16>(document, SectionInfo, QStringLiteral("TableItemsCount"),
                                  MissingInfo, label, 80);
        repaired.setFlag(ProjectRepair::Table, !whole);
        // A missing count reads as 0, so no column is collected and the table stays empty.
        const int count = whole.value_or(0);
        const QList<ProfileDocument::NumberedValue> limits =
            document.numberedValues(SectionRanges, QStringLiteral("Range"), TableKeyDigits, count);
        const QList<ProfileDocument::NumberedValue> patterns = document.numberedValues(
            SectionOutputs, QStringLiteral("Output"), TableKeyDigits, count);
        // Missing Range keys mark the table as repaired. A missing Output key does not set the
        // flag by itself.
        if (limits.size() < count)
            repaired |= ProjectRepair::Table;
        // Limits must rise on the four-decimal device scale of the range just read.
        Fixed4 previous = project.toDeviceRange(0.0);
        // This is a merge over two rising lists. With limits numbered 1, 2, 4 and patterns 1, 3,
        // 4, limit 2 meets pattern 3 and gets an empty pattern, and limit 4 skips 3 to reach 4.
        qsizetype nextPattern = 0; // both lists rise
        for (const ProfileDocument::NumberedValue &column : limits) {
            const QByteArrayView stored = column.bytes;
            at(90);
            const std::optional<double> limit = numberValue(stored, MissingInfo);
            if (!limit) {
                repaired |= ProjectRepair::Table;
                continue;
            }
            // A limit with no device value (too large for Fixed4) is an invalid value like any
            // other: dropped, and the rest of the file still loads.
            std::optional<Fixed4> device;
            try {
                device = project.deviceValue(*limit);
            } catch (const Failure &failure) {
                // Only overflow is absorbed here. Any other failure goes on to the guard, ending
                // the load with failed set and the result Repaired.
                if (failure.number() != ErrNo::Overflow)
                    throw;
            }
            if (!device || *device <= previous) {
                repaired |= ProjectRepair::Table;
                continue;
            }
            at(100);
            while (nextPattern < patterns.size() && patterns.at(nextPattern).number < column.number)
                ++nextPattern;
            const QByteArrayView pattern =
                nextPattern < patterns.size() && patterns.at(nextPattern).number == column.number
                    ? iniValueBytes(patterns.at(nextPattern).bytes)
                    : QByteArrayView();
            // The column keeps the limit as read in technical units, not its device value.
            table.add(TableColumn(binToDec(pattern).toInt32(), *limit));
            // Only kept columns move the bound, so a dropped limit does not raise the bar for the
            // next one.
            previous = *device;
        }

        at(110);
        if (!readDescription(document, project))
            repaired |= ProjectRepair::Description;
        at(120);
        // The date text is always replaced and sets no repair flag. A missing date shows the
        // unknown text.
        project.setDateTimeText(readDateAndTime(document));
        at(130);
        at(140);
        if (!readCalibData(document, project))
            repaired |= ProjectRepair::Calibration;
        at(150);
        // The load counts as Intact only when no repair flag was set along the way.
        result = repaired ? LoadResult::Repaired : LoadResult::Intact;
    });
    // The guard returns false when it caught a failure, which is what *failed reports.
    if (failed)
        *failed = !finished;
    return result;
}

} // namespace

LoadResult readProjectFile(const QString &fileName, Project &project, bool *failed,
                           ProjectRepairs *repairs)
{
    return loadProject(project, failed, repairs, [&](ProfileDocument &document) {
        // Any read outcome other than Read, including a file over ProjectFileMaxSize, makes the
        // load NotAProject.
        return document.read(fileName, ProjectFileMaxSize) == ProfileDocument::ReadResult::Read;
    });
}

LoadResult readProjectBytes(const QByteArray &bytes, Project &project, bool *failed,
                            ProjectRepairs *repairs)
{
    return loadProject(project, failed, repairs, [&](ProfileDocument &document) {
        // The same size limit applies as for a file, so bytes and files of equal content load
        // alike.
        if (bytes.size() > ProjectFileMaxSize)
            return false;
        document = ProfileDocument::fromBytes(bytes);
        return true;
    });
}

void writeProjectDescription(const QString &fileName, const Project &project)
{
    ProfileChanges changes;
    writeDescription(changes, project);
    // Only the Description keys are applied to the file. Its other sections keep their stored
    // values.
    changes.applyToFile(fileName);
}

bool readProjectDescription(const QString &fileName, Project &project)
{
    ProfileDocument document;
    document.read(fileName);
    // The result comes from readDescription on whatever the document holds after the read.
    return readDescription(document, project);
}

QDateTime writeProjectDateTime(const QString &fileName, Project &project)
{
    ProfileChanges changes;
    const SaveMoment moment = writeDateAndTime(changes);
    switch (changes.applyToFile(fileName)) {
    // An unreadable file returns a null QDateTime and leaves the project's text unchanged.
    case ProfileChanges::Outcome::Unreadable:
        return QDateTime();
    case ProfileChanges::Outcome::Written:
        project.setDateTimeText(moment.shown());
        break;
    // When nothing was written, the moment is still returned but the project's date text keeps its
    // old value.
    case ProfileChanges::Outcome::NotWritten:
        break;
    }
    return moment.moment();
}

QString readProjectDateTime(const QString &fileName)
{
    ProfileDocument document;
    document.read(fileName);
    return readDateAndTime(document);
}

bool writeProjectCalibration(const QString &fileName, const Project &project)
{
    ProfileChanges changes;
    writeCalibData(changes, project);
    // True only when the file was written. The other outcomes give false.
    return changes.applyToFile(fileName) == ProfileChanges::Outcome::Written;
}

bool readProjectCalibration(const QString &fileName, Project &project)
{
    ProfileDocument document;
    document.read(fileName);
    // Calibration is replaced with repaired values even when the read finds nothing, since missing
    // keys take their defaults.
    return readCalibData(document, project);
}

} // namespace Vorlix
