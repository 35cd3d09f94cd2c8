// Saving reads the old file once, applies the key-by-key rules to it in memory and replaces the
// file atomically; loading reads the file once and repairs what is missing or unusable.

#include "model/projectfile.h"
#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/clock.h"
#include "model/codepage.h"
#include "model/failure.h"
#include "model/fileguard.h"
#include "model/profilefile.h"
#include "model/project.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Vorlix {

namespace {

const QString ProjectIdent = QStringLiteral("PROJECT_TORVEL");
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
constexpr qint64 MissingCalibration = -200; // Calibration

constexpr int DescriptionPieceLength = 10;

// Table keys carry the column number with at least two digits (Range01), comment keys the
// piece number with at least three (Line001).
constexpr int TableKeyDigits = 2;
constexpr int LineKeyDigits = 3;

QString numberedKey(QLatin1StringView prefix, int number, int digits)
{
    char text[16];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    const qsizetype width = end.ptr - text;
    QString key(prefix.size() + std::max<qsizetype>(width, digits), QLatin1Char('0'));
    QChar *out = key.data();
    for (const char c : prefix)
        *out++ = QLatin1Char(c);
    out = key.data() + key.size() - width;
    for (const char *c = text; c != end.ptr; ++c)
        *out++ = QLatin1Char(*c);
    return key;
}
QString rangeKey(int column)
{
    return numberedKey(QLatin1StringView("Range"), column, TableKeyDigits);
}
QString outputKey(int column)
{
    return numberedKey(QLatin1StringView("Output"), column, TableKeyDigits);
}
QString lineKey(int piece)
{
    return numberedKey(QLatin1StringView("Line"), piece, LineKeyDigits);
}

// The moment of a save, taken apart once: every local-time conversion asks the system's time zone
// again.
struct SaveMoment
{
    QDateTime moment;
    QDate date;
    QTime time;

    QString shown() const { return UserDateTimeText(date, time); }
    // The stored form: yyyy-MM-dd-HH-mm-ss.
    QString stored() const
    {
        return date.toString(u"yyyy-MM-dd") + QLatin1Char('-') + time.toString(u"HH-mm-ss");
    }
};

// True when the value is the marker's text ("-100"): a key stored as its marker is missing.
bool isMarkerText(QByteArrayView text, qint64 marker)
{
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
    const QByteArrayView text = IniValueBytes(stored);
    if (text.isEmpty() || isMarkerText(text, marker))
        return std::nullopt;
    const std::optional<qint64> value =
        IniBytesToWhole(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!value) {
        ErrShow(label, ErrNo::TypeMismatch, StandardErrorDescription(ErrNo::TypeMismatch), step,
                true);
        return std::nullopt;
    }
    if (*value == marker)
        return std::nullopt;
    return static_cast<T>(*value);
}

template <typename T>
std::optional<T> readWhole(const ProfileDocument &document, const QString &section,
                           const QString &key, qint64 marker, const QString &label, int step)
{
    return wholeValue<T>(document.valueBytes(section, key), marker, label, step);
}

// A number key from its stored bytes; IniFloatGet reports a text that is no number and gives the
// marker for it.
std::optional<double> numberValue(QByteArrayView stored, qint64 marker)
{
    const double value = IniFloatGet(stored, static_cast<double>(marker));
    if (value == static_cast<double>(marker))
        return std::nullopt;
    return value;
}

std::optional<double> readNumber(const ProfileDocument &document, const QString &section,
                                 const QString &key, qint64 marker)
{
    return numberValue(document.valueBytes(section, key), marker);
}

// Reads the file for one of the parts; a file that exists but cannot be read is not replaced.
bool readForUpdate(ProfileDocument &document, const QString &fileName)
{
    return document.read(fileName) != ProfileDocument::ReadResult::Unreadable;
}

[[noreturn]] void raiseFileFailure(const FileWriteError &failure, const QString &fileName)
{
    throw Failure(fileFailureNumber(failure), fileFailureDescription(failure, fileName));
}

void writeDescription(ProfileDocument &document, const Project &project)
{
    guardedVoid(QStringLiteral("CHardware.SaveDescription"), [&](Steps &at) {
        at(10);
        QStringList pieces;
        SplitStr(project.description(), DescriptionPieceLength, &pieces);
        at(20);
        IniKeySet(document, SectionDescription, QStringLiteral("Length"),
                  QString::number(pieces.size()));
        for (int piece = 1; piece <= pieces.size(); ++piece) {
            at(30);
            IniKeySet(document, SectionDescription, lineKey(piece),
                      StrCRLFOut(pieces.at(piece - 1)));
        }
    });
}

bool readDescription(const ProfileDocument &document, Project &project)
{
    const QString label = QStringLiteral("CHardware.LoadDescription");
    return guarded(label, false, [&](Steps &at) {
        at(10);
        project.setDescription(QString());
        at(20);
        const std::optional<qint16> length = readWhole<qint16>(
            document, SectionDescription, QStringLiteral("Length"), MissingInfo, label, 20);
        if (!length)
            return false;
        const QList<ProfileDocument::NumberedValue> pieces = document.numberedValues(
            SectionDescription, QStringLiteral("Line"), LineKeyDigits, *length);
        qsizetype size = 0;
        for (const ProfileDocument::NumberedValue &piece : pieces)
            size += IniValueBytes(piece.bytes).size();
        // The pieces are undone one by one (an escape never spans two) into the code page's
        // bytes, and the whole decoded once.
        QByteArray text;
        text.reserve(size);
        bool complete = pieces.size() == std::max<int>(*length, 0);
        for (const ProfileDocument::NumberedValue &piece : pieces) {
            at(30);
            const QByteArrayView escaped = IniValueBytes(piece.bytes);
            if (escaped.isEmpty()) {
                complete = false;
                continue;
            }
            AppendStrCRLFIn(text, escaped);
        }
        at(40);
        project.setDescription(FromCodePage(text));
        return complete;
    });
}

SaveMoment writeDateAndTime(ProfileDocument &document)
{
    return guarded(QStringLiteral("CHardware.SaveDateAndTime"), SaveMoment(), [&](Steps &at) {
        at(10);
        SaveMoment now;
        now.moment = CurrentDateTime();
        now.date = now.moment.date();
        now.time = now.moment.time();
        at(20);
        IniKeySet(document, SectionInfo, KeyDateTime, now.stored());
        return now;
    });
}

QString readDateAndTime(const ProfileDocument &document)
{
    const QString label = QStringLiteral("CHardware.LoadDateAndTime");
    return guarded(label, QString(), [&](Steps &at) {
        at(10);
        const std::optional<QString> found =
            IniKeyFind(document, SectionInfo, KeyDateTime, MissingInfo);
        const QString stored = found ? found->trimmed() : QString();
        if (!found || stored == QString::number(MissingInfo))
            return QStringLiteral("Neznámé");
        at(20);
        // Year, month, day, hour, minute and second stand at fixed places: 2004-01-08-14-05-09.
        const int starts[] = {0, 5, 8, 11, 14, 17};
        const int lengths[] = {4, 2, 2, 2, 2, 2};
        int fields[6] = {};
        for (int i = 0; i < 6; ++i) {
            const QStringView field = QStringView(stored).mid(starts[i], lengths[i]);
            bool digits = !field.isEmpty();
            for (const QChar ch : field)
                digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            if (!digits) {
                at(30);
                ErrShow(label, ErrNo::TypeMismatch, StandardErrorDescription(ErrNo::TypeMismatch),
                        30, true);
                return stored;
            }
            fields[i] = field.toInt();
        }
        at(40);
        const QDate date(fields[0], fields[1], fields[2]);
        const QTime time(fields[3], fields[4], fields[5]);
        // Numbers outside the calendar (month 13, hour 25) are shown as they are stored.
        if (!date.isValid() || !time.isValid())
            return stored;
        return UserDateTimeText(date, time);
    });
}

void writeCalibData(ProfileDocument &document, const Project &project)
{
    guardedVoid(QStringLiteral("CHardware.SaveCalibData"), [&](Steps &at) {
        at(10);
        IniKeySet(document, SectionCalibration, QStringLiteral("Period"),
                  QString::number(project.period()));
        IniKeySet(document, SectionCalibration, QStringLiteral("Gain"),
                  QString::number(project.gain()));
        IniKeySet(document, SectionCalibration, QStringLiteral("Zero"),
                  QString::number(project.zero()));
        at(20);
        IniFloatSet(document, SectionCalibration, QStringLiteral("Hyst"), project.hyst());
    });
}

bool readCalibData(const ProfileDocument &document, Project &project)
{
    const QString label = QStringLiteral("CHardware.LoadCalibData");
    return guarded(label, false, [&](Steps &at) {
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
        project.setHyst(hyst ? qBound(0.0, *hyst, 3.0) : 0.0);
        return intact;
    });
}

// The parts on their own: each reads the file, does its keys and writes the file back.

} // namespace

namespace {

// A save: the old document is loaded (left empty for a new file), the keys set by the rules, and
// the document stored; both may raise a failure.
template <typename Load, typename Store>
bool saveProject(Project &project, Load load, Store store)
{
    return guarded(QStringLiteral("CHardware.Save"), false, [&](Steps &at) {
        at(10);
        const SwitchingTable *table = project.table();
        if (!table)
            return false;
        at(20);
        ProfileDocument document;
        load(document);
        at(30);
        IniKeySet(document, SectionHeader, QStringLiteral("Ident"), ProjectIdent);
        IniKeySet(document, SectionInfo, QStringLiteral("HWType"),
                  QString::number(project.hwType()));
        IniKeySet(document, SectionInfo, QStringLiteral("Outputs"),
                  QString::number(project.outputs()));
        IniKeySet(document, SectionInfo, QStringLiteral("ADconvBits"),
                  QString::number(project.adConvBits()));
        IniFloatSet(document, SectionInfo, QStringLiteral("rangeMin"), project.rangeMin());
        IniFloatSet(document, SectionInfo, QStringLiteral("rangeMax"), project.rangeMax());
        IniKeySet(document, SectionInfo, QStringLiteral("TableItemsCount"),
                  QString::number(table->count()));
        at(40);
        const auto width = static_cast<quint8>(qBound(0, int(project.outputs()), 255));
        for (int column = 1; column <= table->count(); ++column) {
            at(50);
            const TableColumn &item = table->item(column);
            IniFloatSet(document, SectionRanges, rangeKey(column), item.rangeMaxTech());
            IniKeySet(document, SectionOutputs, outputKey(column), Dec2Bin(item.bits(), width));
        }
        at(60);
        writeDescription(document, project);
        at(70);
        const SaveMoment moment = writeDateAndTime(document);
        at(80);
        writeCalibData(document, project);
        at(90);
        store(document);
        at(100);
        project.setDateTimeText(moment.shown());
        return true;
    });
}

} // namespace

bool writeProjectFile(const QString &fileName, Project &project)
{
    return saveProject(
        project,
        [&](ProfileDocument &document) {
            if (!readForUpdate(document, fileName))
                raiseFileFailure(FileWriteError{QFileDevice::ReadError, QString(), 0}, fileName);
        },
        [&](const ProfileDocument &document) {
            FileWriteError failure;
            if (!document.write(fileName, &failure))
                raiseFileFailure(failure, fileName);
        });
}

QByteArray projectFileBytes(Project &project)
{
    QByteArray bytes;
    saveProject(
        project, [](ProfileDocument &) {},
        [&](const ProfileDocument &document) { bytes = document.toBytes(); });
    return bytes;
}

namespace {

// A load: the document comes from `load` (false: no document, not a project).
template <typename Load>
LoadResult loadProject(Project &project, bool *failed, Load load)
{
    const QString label = QStringLiteral("CHardware.Load");
    // When an unexpected failure ends here after the record was touched, the record counts as
    // loaded with repairs.
    LoadResult result = LoadResult::NotAProject;
    const bool finished = guardedVoid(label, [&](Steps &at) {
        at(10);
        ProfileDocument document;
        if (!load(document))
            return;
        at(20);
        if (IniValueBytes(document, SectionHeader, QStringLiteral("Ident")) != ProjectIdentBytes)
            return;
        result = LoadResult::Repaired;
        bool repaired = false;

        at(30);
        project.initTable();
        SwitchingTable &table = *project.table();

        at(40);
        std::optional<qint16> whole = readWhole<qint16>(
            document, SectionInfo, QStringLiteral("HWType"), MissingInfo, label, 40);
        if (!whole || *whole < 1 || *whole > HWList().upperBound()) {
            whole = 1;
            repaired = true;
        }
        project.setHwType(*whole);
        at(50);
        // A number of outputs no module has is an invalid value like a missing one.
        whole = readWhole<qint16>(document, SectionInfo, QStringLiteral("Outputs"), MissingInfo,
                                  label, 50);
        if (!whole || OutputsTableIndex(*whole) == 0) {
            whole = 8;
            repaired = true;
        }
        project.setOutputs(*whole);
        at(60);
        whole = readWhole<qint16>(document, SectionInfo, QStringLiteral("ADconvBits"), MissingInfo,
                                  label, 60);
        repaired |= !whole;
        project.setAdConvBits(whole.value_or(8));
        at(70);
        std::optional<double> number =
            readNumber(document, SectionInfo, QStringLiteral("rangeMin"), MissingInfo);
        repaired |= !number;
        project.setRangeMin(number.value_or(0.0));
        number = readNumber(document, SectionInfo, QStringLiteral("rangeMax"), MissingInfo);
        repaired |= !number;
        project.setRangeMax(number.value_or(10.0));

        at(80);
        whole = readWhole<qint16>(document, SectionInfo, QStringLiteral("TableItemsCount"),
                                  MissingInfo, label, 80);
        repaired |= !whole;
        const int count = whole.value_or(0);
        const QList<ProfileDocument::NumberedValue> limits =
            document.numberedValues(SectionRanges, QStringLiteral("Range"), TableKeyDigits, count);
        const QList<ProfileDocument::NumberedValue> patterns = document.numberedValues(
            SectionOutputs, QStringLiteral("Output"), TableKeyDigits, count);
        repaired |= limits.size() < count;
        // Limits must rise on the four-decimal device scale of the range just read.
        Fixed4 previous = project.toDeviceRange(0.0);
        qsizetype nextPattern = 0; // both lists rise
        for (const ProfileDocument::NumberedValue &column : limits) {
            const QByteArrayView stored = column.bytes;
            at(90);
            const std::optional<double> limit = numberValue(stored, MissingInfo);
            if (!limit) {
                repaired = true;
                continue;
            }
            // A limit with no device value (too large for Fixed4) is an invalid value like any
            // other: dropped, and the rest of the file still loads.
            std::optional<Fixed4> device;
            try {
                device = project.deviceValue(*limit);
            } catch (const Failure &failure) {
                if (failure.number() != ErrNo::Overflow)
                    throw;
            }
            if (!device || *device <= previous) {
                repaired = true;
                continue;
            }
            at(100);
            while (nextPattern < patterns.size() && patterns.at(nextPattern).number < column.number)
                ++nextPattern;
            const QByteArrayView pattern =
                nextPattern < patterns.size() && patterns.at(nextPattern).number == column.number
                    ? IniValueBytes(patterns.at(nextPattern).bytes)
                    : QByteArrayView();
            table.add(TableColumn(Bin2Dec(pattern).toInt32(), *limit));
            previous = *device;
        }

        at(110);
        repaired |= !readDescription(document, project);
        at(120);
        project.setDateTimeText(readDateAndTime(document));
        at(130);
        at(140);
        repaired |= !readCalibData(document, project);
        at(150);
        result = repaired ? LoadResult::Repaired : LoadResult::Intact;
    });
    if (failed)
        *failed = !finished;
    return result;
}

} // namespace

LoadResult readProjectFile(const QString &fileName, Project &project, bool *failed)
{
    return loadProject(project, failed, [&](ProfileDocument &document) {
        return document.read(fileName, ProjectFileMaxSize) == ProfileDocument::ReadResult::Read;
    });
}

LoadResult readProjectBytes(const QByteArray &bytes, Project &project, bool *failed)
{
    return loadProject(project, failed, [&](ProfileDocument &document) {
        if (bytes.size() > ProjectFileMaxSize)
            return false;
        document = ProfileDocument::fromBytes(bytes);
        return true;
    });
}

void writeProjectDescription(const QString &fileName, const Project &project)
{
    ProfileDocument document;
    if (!readForUpdate(document, fileName))
        return;
    writeDescription(document, project);
    document.write(fileName);
}

bool readProjectDescription(const QString &fileName, Project &project)
{
    ProfileDocument document;
    document.read(fileName);
    return readDescription(document, project);
}

QDateTime writeProjectDateTime(const QString &fileName, Project &project)
{
    ProfileDocument document;
    if (!readForUpdate(document, fileName))
        return QDateTime();
    const SaveMoment moment = writeDateAndTime(document);
    if (document.write(fileName))
        project.setDateTimeText(moment.shown());
    return moment.moment;
}

QString readProjectDateTime(const QString &fileName)
{
    ProfileDocument document;
    document.read(fileName);
    return readDateAndTime(document);
}

bool writeProjectCalibration(const QString &fileName, const Project &project)
{
    ProfileDocument document;
    if (!readForUpdate(document, fileName))
        return false;
    writeCalibData(document, project);
    return document.write(fileName);
}

bool readProjectCalibration(const QString &fileName, Project &project)
{
    ProfileDocument document;
    document.read(fileName);
    return readCalibData(document, project);
}

} // namespace Vorlix
