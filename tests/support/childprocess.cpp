/*
 * Runs a piece of a test in a forked child process, with an alarm and an optional file-size limit,
 * and lets a process drop superuser rights to the user nobody.
 */
#include "childprocess.h"

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vorlix::Testing {

int runInChild(const std::function<int()> &fn, qint64 fileSizeLimit, unsigned seconds)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        if (fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::_exit(fn());
    }
    if (pid < 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool leaveSuperuser()
{
    if (::geteuid() != 0)
        return true;
    const passwd *nobody = ::getpwnam("nobody");
    // Groups and group id must be changed before the user id, because after setuid the process may
    // no longer change them; the final geteuid confirms the drop.
    return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
           ::setuid(nobody->pw_uid) == 0 && ::geteuid() != 0;
}

} // namespace Vorlix::Testing
