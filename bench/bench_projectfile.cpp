// Loading and saving a 48-column project with a 500-character comment, each against a reference
// run in the same rounds, interleaved:
//   - loading against a plain reader of the same format written here (read, decode once, split,
//     hash), and the heap allocations of one load (goal: at most 100);
//   - saving over the existing file against writing the same bytes to a new file, fsync and
//     rename (goal: at most 2 x its processor time on tmpfs, 1.5 x elapsed on a disk); and, for
//     what the file's replacement alone costs, the same bytes written by writeFileWhole against
//     the same reference.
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

// A plain reader of the same format, as one would write it for this one format without the
// repair rules: the bytes read, decoded from Windows-1250 once (by a decoder made once), split
// into lines, and each value put into one hash under its section and key name in lower case (the
// first occurrence kept). Nothing is converted further: that is the least any reader does.
class PlainReader
{
public:
    qsizetype read(const QString &fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        m_decoder.resetState();
        m_text = m_decoder(file.readAll());
        m_values.clear();
        QString section;
        for (QStringView line : QStringView(m_text).tokenize(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.startsWith(u'[')) {
                section = line.mid(1, line.indexOf(u']') - 1).toString();
                section += u'/';
                continue;
            }
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0)
                continue;
            QString key = section;
            key += line.left(equals).trimmed();
            key = std::move(key).toLower();
            if (!m_values.contains(key))
                m_values.insert(std::move(key), line.mid(equals + 1));
        }
        return m_values.size();
    }
    QStringView value(const QString &key) const { return m_values.value(key); }

private:
    QStringDecoder m_decoder{"windows-1250"};
    QString m_text;
    QHash<QString, QStringView> m_values; // the values as they stand in m_text
};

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
    PlainReader plain;
    if (plain.read(name) < 48 * 2 || plain.value(QStringLiteral("tableranges/range48")).isEmpty())
        return 1;

    const long before = allocationCount();
    Project counted;
    readProjectFile(name, counted);
    const long allocations = allocationCount() - before;
    const long plainBefore = allocationCount();
    plain.read(name);
    const long plainAllocations = allocationCount() - plainBefore;
    if (allocations >= 0)
        std::printf("allocations of one load: %ld (goal <= 100); the plain reader: %ld\n",
                    allocations, plainAllocations);

    Project target;
    const Interleaved load = interleave(
        rounds, 200, [&] { readProjectFile(name, target); }, [&] { plain.read(name); });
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
    printRatio("saving over the file / write + fsync + rename", save, inMemory ? 2.0 : 1.5);
    const QString wholeName = dir.filePath(QStringLiteral("whole.prj"));
    const Interleaved whole = interleave(
        rounds, saveCalls, [&] { writeFileWhole(wholeName, bytes); },
        [&] { plainSave(plainName, bytes); });
    printRatio("of it the same bytes by writeFileWhole / write + fsync + rename", whole, 1.5);
    return 0;
}
