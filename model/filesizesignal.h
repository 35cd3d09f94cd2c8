#pragma once

// A write beyond the file size limit (ulimit -f) raises SIGXFSZ, which ends a program without a
// word. Every program of Vorlix ignores it, so that such a write fails with EFBIG like a write to
// a full disk: with its message, and the old file left as it was.

namespace Vorlix {

// Called first thing in main().
void ignoreFileSizeSignal();

} // namespace Vorlix
