#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz), writes their seeds with the program's own writers,
# and runs every target.
#
#   scripts/fuzz.sh                    a short fixed pass over the seeds (the test command's)
#   scripts/fuzz.sh --minutes N [T..]  N minutes of each target (all, or those named), keeping
#                                      what they find in build/fuzz/corpus and crashes in
#                                      build/fuzz/artifacts; --jobs J runs J at once (default 3)
#   SG_FUZZ_DIR picks another build folder (default build/fuzz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

minutes=0
jobs=2
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
    --minutes) minutes=${2:?--minutes needs a number}; jobs=3; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
    esac
done
# Inputs the short pass runs per target beyond its seeds, with a fixed random seed, so that it
# takes the same time on every run.
short_runs=${SG_FUZZ_RUNS:-1500}

export CCACHE_BASEDIR="$root"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/staveglass-ccache}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

dir=${SG_FUZZ_DIR:-build/fuzz}
if [ ! -f "$dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSG_SANITIZE=ON -DSG_FUZZ=ON -DSG_BENCHMARKS=OFF \
        -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
        >/dev/null
fi
echo "== building fuzz targets ($dir)"
set +o pipefail
cmake --build "$dir" --target sg_fuzz 2>&1 | { grep -v -E '^\[[0-9]+/[0-9]+\] ' || true; }
status=${PIPESTATUS[0]}
set -o pipefail
[ "$status" -eq 0 ] || exit "$status"

# The targets' scratch folders, here: libFuzzer may end a target without its exit handlers.
export TMPDIR
TMPDIR=$(cd "$dir" && pwd)/scratch
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

seeds=$dir/seeds
"$dir/fuzz/make_fuzz_seeds" "$seeds" "$dir/shell/Resources" \
    tests/engine/result/golden/sample_page.txt
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$dir"/fuzz/fuzz_*; do
        targets+=("$(basename "$program" | sed 's/^fuzz_//')")
    done
fi

# No reader may take more than a page's worth of memory in one block (a 32767 x 32767 page of
# 8 bits and its headers) or run for more than a second natively (ten under the sanitizers).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
common=(-rss_limit_mb=2560 -malloc_limit_mb=1100 -timeout=10 -print_final_stats=1)
logs=$dir/logs
rm -rf "$logs"
mkdir -p "$logs"

run_one() {
    local target=$1 corpus
    mkdir -p "$seeds/$target"
    if [ "$minutes" -gt 0 ]; then
        corpus=$dir/corpus/$target
        mkdir -p "$corpus" "$dir/artifacts/$target"
        "$dir/fuzz/fuzz_$target" "${common[@]}" -max_total_time=$((minutes * 60)) \
            -artifact_prefix="$dir/artifacts/$target/" "$corpus" "$seeds/$target" \
            >"$logs/$target.log" 2>&1
    else
        # New inputs go to a scratch corpus; the seeds stay as written.
        corpus=$(mktemp -d)
        "$dir/fuzz/fuzz_$target" "${common[@]}" -seed=1 -runs="$short_runs" \
            -artifact_prefix="$logs/$target-" "$corpus" "$seeds/$target" \
            >"$logs/$target.log" 2>&1 || { rm -rf "$corpus"; return 1; }
        rm -rf "$corpus"
    fi
}

echo "== fuzzing ${#targets[@]} targets ($([ "$minutes" -gt 0 ] && echo "$minutes min each" ||
    echo "$short_runs runs each"), $jobs at once)"
for target in "${targets[@]}"; do
    { run_one "$target" && echo 0 || echo 1; } >"$logs/$target.failed" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
done
wait
failed=()
for target in "${targets[@]}"; do
    [ "$(cat "$logs/$target.failed")" = 0 ] || failed+=("$target")
done
for target in "${targets[@]}"; do
    stats=$(grep -E '^stat::(number_of_executed_units|new_units_added)' "$logs/$target.log" |
        awk '{print $2}' | paste -sd/ || true)
    echo "   $target: runs/new $stats"
done
if [ ${#failed[@]} -gt 0 ]; then
    for target in "${failed[@]}"; do
        echo "== fuzz target $target failed:" >&2
        grep -v -E '^#[0-9]+|^INFO:|^stat::' "$logs/$target.log" | tail -60 >&2
    done
    exit 1
fi
