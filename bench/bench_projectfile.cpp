// Loading and saving a 48-column project with a 500-character comment, each against a reference
// run in the same rounds, interleaved:
//   - loading against a plain reader of the same format written here (goal: at most 2 x its
//     time), and the heap allocations of one load (goal: at most 100);
//   - saving over the existing file against writing the same bytes to a new file, fsync and
//     rename (goal: at most 1.5 x); and, for what the file's replacement alone costs, the same
//     bytes written by writeFileWhole (QSaveFile) against the same reference.
//   build/bench/bench_projectfile [rounds]      in TMPDIR (the folder and its filesystem shown)
//   TMPDIR=/dev/shm build/bench/bench_projectfile    in memory, where fsync costs nothing
// Build with optimisation (-DCMAKE_BUILD_TYPE=Release) for figures worth comparing.

#include "benchsupport.h"

#include "model/project.h"
#include "model/projectfile.h"
#include "model/safesave.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace Vorlix;
using namespace VorlixBench;

namespace {

void fill(Project &hw)
{
    hw.setOutputs(8);
    hw.initTable();
    for (int i = 1; i <= 48; ++i)
        hw.addColumn(Fixed4::fromInt(i % 256), 10.0 * i / 48);
    QString comment;
    const QString words = QStringLiteral("Čerpadla hala B, řádek\r\n\\ ");
    while (comment.size() < 500)
        comment += words;
    hw.setDescription(comment.left(500));
    hw.setHyst(0.12);
}

// A plain reader of the project file, written for this one format as one would write it without
// the repair rules: the lines split, section and key names lowered into one hash (the first
// occurrence kept), numbers read by QByteArray, the comment's pieces unescaped and decoded from
// Windows-1250, the date shown in the locale's short form.
Project plainRead(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = file.readAll();
    QHash<QByteArray, QByteArray> values; // "section/key" in lower case
    QByteArray section;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.startsWith('[')) {
            section = line.mid(1, line.indexOf(']') - 1).toLower();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = section + '/' + line.left(equals).trimmed().toLower();
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1));
    }
    const auto number = [](int n, int digits) {
        return QByteArray::number(n).rightJustified(digits, '0');
    };
    Project hw;
    hw.setHwType(values.value("info/hwtype").toShort());
    hw.setOutputs(values.value("info/outputs").toShort());
    hw.setAdConvBits(values.value("info/adconvbits").toShort());
    hw.setRangeMin(values.value("info/rangemin").toDouble());
    hw.setRangeMax(values.value("info/rangemax").toDouble());
    hw.initTable();
    const int count = values.value("info/tableitemscount").toInt();
    for (int i = 1; i <= count; ++i) {
        const double limit = values.value("tableranges/range" + number(i, 2)).toDouble();
        qint32 bits = 0;
        for (const char c : values.value("tableoutputs/output" + number(i, 2)))
            bits = c == '1' || c == '0' ? bits * 2 + (c - '0') : bits;
        hw.table()->add(TableColumn(bits, limit));
    }
    QByteArray comment;
    const int length = values.value("description/length").toInt();
    for (int i = 1; i <= length; ++i) {
        const QByteArray piece = values.value("description/line" + number(i, 3));
        for (qsizetype k = 0; k < piece.size(); ++k) {
            if (piece[k] == '\\' && k + 1 < piece.size()) {
                const char next = piece[++k];
                comment += next == 'r' ? '\r' : next == 'l' ? '\n' : next;
            } else {
                comment += piece[k];
            }
        }
    }
    QStringDecoder decoder("windows-1250");
    hw.setDescription(decoder(comment));
    const QDateTime saved = QDateTime::fromString(
        QString::fromLatin1(values.value("info/datetime")), QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    hw.setDateTimeText(QLocale().toString(saved, QLocale::ShortFormat));
    hw.setPeriod(values.value("calibration/period").toInt());
    hw.setGain(values.value("calibration/gain").toInt());
    hw.setZero(values.value("calibration/zero").toInt());
    hw.setHyst(values.value("calibration/hyst").toDouble());
    return hw;
}

// The floor of any save: the same bytes into a new file, to the disk, renamed over the old one.
void plainSave(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QByteArray temporary = path + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.constData(), path.constData()))
        std::abort();
}

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QLocale::setDefault(userLocale());
    setDecimalSeparator(QStringLiteral(","));
    QTemporaryDir dir;

    Project saved;
    fill(saved);
    const QString name = dir.filePath(QStringLiteral("load.prj"));
    if (!writeProjectFile(name, saved))
        return 1;
    const QByteArray bytes = readBytes(name);
    std::printf("project file: %.1f KB, 48 columns, a comment of 500 characters\n",
                bytes.size() / 1000.0);

    // The two readers agree on what matters.
    Project loaded;
    if (readProjectFile(name, loaded) != LoadResult::Intact || loaded.table()->count() != 48 ||
        loaded.description() != saved.description())
        return 1;
    const Project plain = plainRead(name);
    if (!(*plain.table() == *loaded.table()) || plain.description() != loaded.description())
        return 1;

    const long before = allocationCount();
    Project counted;
    readProjectFile(name, counted);
    const long allocations = allocationCount() - before;
    const long plainBefore = allocationCount();
    plainRead(name);
    const long plainAllocations = allocationCount() - plainBefore;
    if (allocations >= 0)
        std::printf("allocations of one load: %ld (goal <= 100); the plain reader: %ld\n",
                    allocations, plainAllocations);

    Project target;
    const Interleaved load = interleave(
        rounds, 200, [&] { readProjectFile(name, target); }, [&] { plainRead(name); });
    printRatio("loading / plain reader", load, 2.0);
    std::printf("  loading: %.1f us per KB; plain reader %.1f us per KB\n",
                load.subjectNs / bytes.size(), load.referenceNs / bytes.size());

    struct statfs filesystem
    {};
    const bool inMemory = statfs(QFile::encodeName(dir.path()).constData(), &filesystem) == 0 &&
                          filesystem.f_type == 0x01021994; // TMPFS_MAGIC
    std::printf("saving in %s (%s)\n", qPrintable(dir.path()),
                inMemory ? "tmpfs: in memory, fsync costs nothing" : "not tmpfs: on a disk");
    const QString savedName = dir.filePath(QStringLiteral("save.prj"));
    const QString plainName = dir.filePath(QStringLiteral("plain.prj"));
    if (!writeProjectFile(savedName, saved))
        return 1;
    const int saveCalls = 20;
    const Interleaved save = interleave(
        rounds, saveCalls, [&] { writeProjectFile(savedName, saved); },
        [&] { plainSave(plainName, bytes); });
    printRatio("saving over the file / write + fsync + rename", save, 1.5);
    const QString wholeName = dir.filePath(QStringLiteral("whole.prj"));
    const Interleaved whole = interleave(
        rounds, saveCalls, [&] { writeFileWhole(wholeName, bytes); },
        [&] { plainSave(plainName, bytes); });
    printRatio("of it the same bytes by WriteFileWhole (QSaveFile) / write + fsync + rename", whole,
               1.5);
    return 0;
}
