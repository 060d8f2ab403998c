#!/usr/bin/env bash
# Configures and builds one tree: native, asan or wine. Usage: scripts/build.sh KIND
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: build.sh native|asan|wine}

# ccache keyed on paths relative to the checkout, so a fresh clone elsewhere still hits.
export CCACHE_BASEDIR="$root"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/staveglass-ccache}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# The test programs are compiled over a precompiled header.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

case "$kind" in
native) dir=build/native; args=() ;;
asan) dir=build/asan; args=(-DSG_SANITIZE=ON -DSG_BENCHMARKS=OFF) ;;
wine) dir=build/wine; args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/winelib.cmake" -DSG_BENCHMARKS=OFF) ;;
*) echo "build.sh: unknown build $kind" >&2; exit 2 ;;
esac

cd "$root"
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" >/dev/null
fi
echo "== building $kind ($dir)"
# Ninja's progress lines are dropped; warnings and errors stay.
set +o pipefail
cmake --build "$dir" 2>&1 | { grep -v -E '^\[[0-9]+/[0-9]+\] ' || true; }
status=${PIPESTATUS[0]}
exit "$status"
