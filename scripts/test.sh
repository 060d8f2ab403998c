#!/usr/bin/env bash
# Installs what is missing, builds every tree and runs every test: native, the sanitizer
# build, then the winelib tests under Wine (each in a prefix and a virtual X server of its own).
# Each phase ends with a line "== PHASE: N s wall, N s user, N s system" (scripts/measure-tests.sh
# collects them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# phase NAME COMMAND...: runs the command and reports its time.
phase() {
    local name=$1
    shift
    local TIMEFORMAT="== $name: %0R s wall, %0U s user, %0S s system"
    time "$@"
}

sanitizer_tests() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build/asan -j "$jobs"
}

wine_tests() {
    scripts/wine-prefix.sh build/wine
    # Each Wine test has a prefix and an X server of its own (scripts/wine-test.sh). They spend
    # most of their time waiting for the program, so more run at once than there are cores.
    # A program that fails is run once more: the page-save window test still loses its window's
    # activation now and then on a machine busy to its last core (see the README's notes).
    ctest --test-dir build/wine -j "$((jobs * 2))" --repeat until-pass:2
}

phase setup scripts/setup.sh
phase "native build" scripts/build.sh native
phase "winelib build" scripts/build.sh wine
# The Wine tests mostly wait for the program, so they run while the sanitizer tree builds; they
# wait for conditions, never for a fixed time, and hold on a machine busy to its last core.
mkdir -p build
phase "Wine tests" wine_tests >build/wine-tests.log 2>&1 &
wine=$!
trap 'kill "$wine" 2>/dev/null || true' EXIT
phase "sanitizer build" scripts/build.sh asan
phase "duplicate definitions" scripts/check-duplicate-symbols.sh build/native build/asan build/wine
phase layers scripts/check-layers.sh build/native build/wine
phase "native tests" ctest --test-dir build/native -j "$jobs"
phase "sanitizer tests" sanitizer_tests
phase "fuzz pass" scripts/fuzz.sh
wine_status=0
wait "$wine" || wine_status=$?
trap - EXIT
cat build/wine-tests.log
exit "$wine_status"
