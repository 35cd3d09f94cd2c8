#!/usr/bin/env bash
# Runs the fault-injection cases together: every test labelled "faults", that is every test file
# named tests/*/tst_*fault*.cpp (a full filesystem, a read-only folder, a file size limit, files
# that are no regular files, processes killed mid-write, a module dying mid-command, stale and
# garbage locks, one device under two names, noise on the line, a record that is no database, a
# record and spool that cannot take a line). A new fault case joins by its file name. As root the cases that need it mount a full tmpfs and a read-only one and open a
# device under two names; as another user those cases skip.
#   scripts/fault-injection.sh [BUILD_DIR]      (default: build, configured when missing)
#   scripts/fault-injection.sh build -R cli     (further arguments go to ctest)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-${BUILD_DIR:-build}}
shift || true
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}"
fi
cmake --build "$build"
if [[ $(id -u) -ne 0 ]]; then
    echo "Not root: the cases with a full or read-only tmpfs and a device under two names skip."
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
ctest --test-dir "$build" --label-regex '^faults$' --output-on-failure -j "$(nproc)" "$@"
