#!/usr/bin/env bash
# Installs what is missing, builds every tree and runs every test: native, the sanitizer
# build, then the winelib tests under Wine (inside a virtual X server for the window tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

scripts/build.sh native
scripts/build.sh asan
scripts/build.sh wine

echo "== duplicate definitions"
scripts/check-duplicate-symbols.sh build/native build/asan build/wine

echo "== layers"
scripts/check-layers.sh build/native build/wine

echo "== native tests"
ctest --test-dir build/native -j "$jobs"

echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan -j "$jobs"

echo "== Wine tests"
scripts/wine-prefix.sh build/wine
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/wine -j 1
