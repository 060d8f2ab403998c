#!/usr/bin/env bash
# Measures the test command as CI meets it: a fresh clone of this checkout's HEAD, an empty
# compiler cache, the given cores only (default "0,1": two cores). Prints the wall and CPU time
# of each phase and of the whole; the README's development notes keep the last figures.
# Usage: scripts/measure-tests.sh [CORES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
work=$(mktemp -d /tmp/sg-measure.XXXXXX)
git clone -q "$root" "$work/clone"
export CCACHE_DIR="$work/ccache"
log="$work/test.log"
echo "measuring on cores $cores in $work (log: $log)"
status=0
{
    TIMEFORMAT="== total: %0R s wall, %0U s user, %0S s system"
    time taskset -c "$cores" "$work/clone/scripts/test.sh" >"$log" 2>&1
} 2>>"$log" || status=$?
grep -E '^== .*: [0-9]+ s wall' "$log" || true
if [ "$status" -ne 0 ]; then
    echo "the test command failed ($status); see $log" >&2
    exit "$status"
fi
rm -rf "$work"
