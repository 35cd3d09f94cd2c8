#pragma once

// Running a piece of a test in a child process, for faults a test cannot cause in itself: a
// file-size limit, or an open that may block.

#include <QtGlobal>

#include <functional>

namespace Vorlix::Testing {

// Runs fn in a child process and gives its exit status; -1 when it died or outlived `seconds`
// (a blocked open ends there instead of hanging the test). With fileSizeLimit not negative, the
// child cannot write beyond that many bytes into any file and a write past it fails (SIGXFSZ
// ignored), as on a full disk.
int runInChild(const std::function<int()> &fn, qint64 fileSizeLimit = -1, unsigned seconds = 20);

// For a child process that must meet what the superuser never does (a file it may not read): the
// superuser becomes the user nobody. True when the process is not the superuser afterwards.
bool leaveSuperuser();

} // namespace Vorlix::Testing
