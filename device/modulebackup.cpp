/*
 * Saves the module's decoded contents as a project file in a backup folder before a Write
 * overwrites them, and logs where the copy went or that it could not be made. claimFile reserves a
 * free name by creating an empty file. BackupModuleContents then writes the project into that
 * file, or removes the file again when writing fails. The function returns the file's path only
 * when the copy was saved, and an empty string otherwise.
 */
#include "device/modulebackup.h"

#include "device/flowsupport.h"
#include "model/clock.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/userinterface.h"
#include "model/userlocale.h"

#include <QDir>
#include <QFile>

namespace Vorlix {

namespace {

// Claims a file name no earlier copy uses: the empty file created here is what Save then fills.
QString claimFile(const QDir &dir, const QString &stem)
{
    // Names run from stem.prj through stem-2.prj up to stem-99.prj, so two backups within the same
    // second get separate files.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString name = attempt == 1 ? stem + QStringLiteral(".prj")
                                          : stem + QLatin1Char('-') + QString::number(attempt) +
                                                QStringLiteral(".prj");
        QFile file(dir.filePath(name));
        // NewOnly makes the open fail when the name already exists, so an earlier copy is never
        // overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        // The open failed although no file of that name exists, so the cause is not a name clash
        // and trying further names would not help.
        if (!file.exists())
            return QString(); // not an existing name: the folder cannot be written
    }
    return QString();
}

} // namespace

QString BackupModuleContents(Project &module, const QString &folder, IMessageLog &log)
{
    const QDateTime now = CurrentDateTime();
    const QString stem =
        QStringLiteral("modul-") + now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    const QDir dir(folder);
    QString file;
    // When the folder cannot be created, file stays empty and the log names the first name the
    // copy would have had.
    if (QDir().mkpath(dir.absolutePath()))
        file = claimFile(dir, stem);
    bool saved = false;
    if (!file.isEmpty()) {
        // The description is set on the caller's project, which is passed by reference.
        module.setDescription(QStringLiteral("Obsah modulu před zápisem ") + UserDateTimeText(now));
        try {
            saved = writeProjectFile(file, module);
        } catch (const Failure &) {
            saved = false; // reported by writeProjectFile; the write goes on
        }
        // Removes the claimed file so that a failed write leaves no empty or partial copy behind.
        if (!saved)
            QFile::remove(file);
    }
    const QString shown = QDir::toNativeSeparators(
        file.isEmpty() ? dir.filePath(stem + QStringLiteral(".prj")) : file);
    log.addLine(saved ? QStringLiteral("Původní obsah modulu uložen do souboru ") + shown
                      : QStringLiteral("Původní obsah modulu nelze uložit do souboru ") + shown,
                FindingIndent);
    return saved ? file : QString();
}

} // namespace Vorlix
