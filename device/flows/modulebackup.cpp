/*
 * Keeps a module's previous contents as a project file in the backup folder and prunes older
 * copies. claimFile reserves a free name by creating an empty file. backupModuleContents fills
 * that file through writeProjectFile and deletes it again when the write fails. It logs one line
 * either way, and only after a successful save does it call pruneBackups. pruneBackups orders
 * copies by the time text in their names, then by their number.
 */
#include "device/flows/modulebackup.h"

#include "device/flows/flowsupport.h"
#include "model/clock.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/userinterface.h"
#include "model/userlocale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace Vorlix {

namespace {

// Claims a file name no earlier copy uses: the empty file created here is what Save then fills.
QString claimFile(const QDir &dir, const QString &stem)
{
    // Tries stem.prj, then stem-2.prj up to stem-99.prj. When all 99 names exist, the empty text
    // tells the caller that no copy can be made.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString name = attempt == 1 ? stem + QStringLiteral(".prj")
                                          : stem + QLatin1Char('-') + QString::number(attempt) +
                                                QStringLiteral(".prj");
        QFile file(dir.filePath(name));
        // NewOnly makes the open fail whenever the name already exists, so checking and creating
        // are one step. The file closes when `file` leaves scope and stays behind empty.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        // An open that failed for a name that does not exist is no clash, so higher numbers would
        // fail the same way.
        if (!file.exists())
            return QString(); // not an existing name: the folder cannot be written
    }
    return QString();
}

// A copy's place in time: the time in its name, then its number (the first copy of a second has
// none and counts as 1).
struct BackupKey
{
    // The fixed-width, zero-padded time text compares as text in time order, which is what the
    // sort below relies on.
    QString stamp;
    int number = 1;
    QString file;
};

} // namespace

int pruneBackups(const QString &folder, int keep)
{
    // Zero or a negative count keeps every copy.
    if (keep <= 0)
        return 0;
    // Only exact copy names count, so a file such as modul-x.prj that passes the wildcard below is
    // never removed. Group 1 is the time text and group 2 is the optional number.
    static const QRegularExpression copyName(
        QStringLiteral("^modul-([0-9]{4}(?:-[0-9]{2}){5})(?:-([0-9]+))?\\.prj$"));
    QList<BackupKey> copies;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("modul-*.prj")}, QDir::Files)) {
        const QRegularExpressionMatch match = copyName.match(name);
        if (match.hasMatch())
            copies.append({match.captured(1),
                           match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(),
                           dir.filePath(name)});
    }
    if (copies.size() <= keep)
        return 0;
    // Newest first. Within one second, stem-3.prj (3) sorts before stem-2.prj (2), and both sort
    // before stem.prj (1).
    std::sort(copies.begin(), copies.end(), [](const BackupKey &a, const BackupKey &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    int removed = 0;
    // Everything from index `keep` on is older than the kept copies. A removal that fails is not
    // counted.
    for (qsizetype i = keep; i < copies.size(); ++i)
        removed += QFile::remove(copies.at(i).file) ? 1 : 0;
    return removed;
}

QString backupModuleContents(Project &module, const QString &folder, int keep, IMessageLog &log)
{
    const QDateTime now = currentDateTime();
    // The name has one-second resolution, so two backups in the same second end up as stem.prj and
    // stem-2.prj.
    const QString stem =
        QStringLiteral("modul-") + now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    const QDir dir(folder);
    QString file;
    // If the folder cannot be created, `file` stays empty and the log line below reports the
    // failure.
    if (QDir().mkpath(dir.absolutePath()))
        file = claimFile(dir, stem);
    bool saved = false;
    if (!file.isEmpty()) {
        // The description is set on the caller's record, which it receives by reference, so it
        // changes that record too.
        module.setDescription(QStringLiteral("Obsah modulu před zápisem ") +
                              czechDateTimeText(now));
        // A false return and a thrown Failure both mean the copy was not saved.
        try {
            saved = writeProjectFile(file, module);
        } catch (const Failure &) {
            saved = false; // reported by writeProjectFile; the write goes on
        }
        // Removes the empty claimed file, so a failed copy leaves no file behind and does not use
        // up a number.
        if (!saved)
            QFile::remove(file);
    }
    // When no name was claimed, the log shows the name the first attempt would have used.
    const QString shown = QDir::toNativeSeparators(
        file.isEmpty() ? dir.filePath(stem + QStringLiteral(".prj")) : file);
    log.addLine(saved ? QStringLiteral("Původní obsah modulu uložen do souboru ") + shown
                      : QStringLiteral("Původní obsah modulu nelze uložit do souboru ") + shown,
                FindingIndent);
    // Pruning runs only after a successful save, so a failing backup never deletes older copies.
    if (saved)
        pruneBackups(dir.absolutePath(), keep);
    return saved ? file : QString();
}

} // namespace Vorlix
