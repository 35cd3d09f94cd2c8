#include "model/safesave.h"

#include "model/failure.h"
#include "model/systemerror.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorlix {

namespace {

// Repeats a system call that a signal interrupted.
template <typename Call>
auto retried(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// The file a save replaces: a link is followed to the file it names (also a missing one), so
// that saving through a link keeps the link. *found holds what is there, when something is.
QByteArray savedTarget(const QString &fileName, struct stat *found, bool *exists)
{
    QByteArray path = QFile::encodeName(fileName);
    for (int links = 0; links < 40; ++links) {
        *exists = ::lstat(path.constData(), found) == 0;
        if (!*exists || !S_ISLNK(found->st_mode))
            return path;
        char link[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), link, sizeof link);
        if (size <= 0 || size == ssize_t(sizeof link))
            return path;
        const QByteArray named(link, size);
        const qsizetype slash = path.lastIndexOf('/');
        path = named.startsWith('/') || slash < 0 ? named : path.left(slash + 1) + named;
    }
    return path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A new file beside the target, under a name no other file has: the bytes written under a
// temporary name, then given the target's name.
QByteArray freshName(const QByteArray &target)
{
    return target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// What a step that failed left: its kind and the system's error code.
struct FailedStep
{
    QFileDevice::FileError error = QFileDevice::NoError;
    int code = 0;
    bool tryNamed = false; // the failure belongs to the nameless file: a named one may work
};

// Writes the bytes into a new file beside the target, onto the disk, and closes it under a
// temporary name (*named). The file has no name until it is whole when `nameless`: nothing can
// see it, and it vanishes should the program end on the way. On failure nothing is left.
FailedStep writeBeside(const QByteArray &target, const QByteArray &bytes, const struct stat *old,
                       bool nameless, QByteArray *named)
{
    const mode_t mode = old ? 0600 : 0666; // the old file's own mode follows below
    int fd = -1;
    if (nameless) {
        fd = retried([&] {
            return ::open(folderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        });
        if (fd < 0)
            return {QFileDevice::OpenError, errno,
                    errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL};
    } else {
        do {
            *named = freshName(target);
            fd = retried([&] {
                return ::open(named->constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            });
        } while (fd < 0 && errno == EEXIST);
        if (fd < 0)
            return {QFileDevice::OpenError, errno, false};
    }
    const auto abandon = [&](QFileDevice::FileError error, int code, bool tryNamed = false) {
        ::close(fd);
        if (!nameless)
            ::unlink(named->constData());
        return FailedStep{error, code, tryNamed};
    };
    if (old)
        ::fchmod(fd, old->st_mode & 07777);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = retried(
            [&] { return ::write(fd, bytes.constData() + done, size_t(bytes.size() - done)); });
        if (wrote <= 0)
            return abandon(QFileDevice::WriteError, wrote < 0 ? errno : ENOSPC);
        done += wrote;
    }
    // On the disk before it takes the target's place: a crash leaves the old file or the new.
    if (retried([&] { return ::fdatasync(fd); }) != 0)
        return abandon(QFileDevice::WriteError, errno);
    if (nameless) {
        // Named through the descriptor itself where the system allows it (Linux 6.10 on, or the
        // right to read any folder), else through /proc; without either (or where the link is
        // refused) a named file is tried. The /proc path costs a walk through /proc on each save.
        const auto link = [&](int flags, const char *from) {
            int linked = 0;
            do {
                *named = freshName(target);
                linked = ::linkat(flags == AT_EMPTY_PATH ? fd : AT_FDCWD, from, AT_FDCWD,
                                  named->constData(), flags);
            } while (linked != 0 && errno == EEXIST);
            return linked;
        };
        if (link(AT_EMPTY_PATH, "") != 0) {
            const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(fd);
            if (link(AT_SYMLINK_FOLLOW, descriptor.constData()) != 0)
                return abandon(QFileDevice::RenameError, errno, true);
        }
    }
    if (::close(fd) != 0 && errno != EINTR) {
        const int code = errno;
        ::unlink(named->constData());
        return {QFileDevice::WriteError, code, false};
    }
    return {};
}

} // namespace

bool writeFileWhole(const QString &fileName, const QByteArray &bytes, FileWriteError *failure)
{
    const auto fail = [&](QFileDevice::FileError error, int code, const QString &text) {
        if (failure)
            *failure = FileWriteError{error, code != 0 ? systemReasonText(code) : text, code};
        return false;
    };
    struct stat existing
    {};
    bool exists = false;
    const QByteArray target = savedTarget(fileName, &existing, &exists);
    if (exists && !S_ISREG(existing.st_mode))
        return fail(QFileDevice::OpenError, 0, QStringLiteral("Nejde o obyčejný soubor"));
    // A file the user may not write is not replaced, though its folder would allow it.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(QFileDevice::WriteError, errno, QString());

    const struct stat *old = exists ? &existing : nullptr;
    QByteArray named;
    FailedStep step = writeBeside(target, bytes, old, true, &named);
    if (step.tryNamed)
        step = writeBeside(target, bytes, old, false, &named);
    if (step.error != QFileDevice::NoError)
        return fail(step.error, step.code, QString());
    // The whole new file takes the target's name in one step.
    if (::rename(named.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(named.constData());
        return fail(QFileDevice::RenameError, code, QString());
    }
    return true;
}

int fileFailureNumber(const FileWriteError &failure)
{
    switch (failure.systemError) {
    case 0: // no reason from the system: the kind of step that failed
        break;
    case ENOSPC:
        return ErrNo::DiskFull;
    case EACCES:
    case EPERM:
        return ErrNo::PermissionDenied;
    case EIO:
        return ErrNo::DeviceIoError;
    default: // a read-only filesystem, a file size limit, a missing folder...
        return ErrNo::PathFileAccessError;
    }
    switch (failure.error) {
    case QFileDevice::PermissionsError:
        return ErrNo::PermissionDenied;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return ErrNo::DeviceIoError;
    default:
        return ErrNo::PathFileAccessError;
    }
}

QString fileFailureDescription(const FileWriteError &failure, const QString &fileName)
{
    const QString named = standardErrorDescription(fileFailureNumber(failure));
    QString description = named + QStringLiteral(": ") + fileName;
    if (failure.systemError != 0 && failure.text != named)
        description += QStringLiteral(" (") + failure.text + QLatin1Char(')');
    return description;
}

} // namespace Vorlix
