#!/usr/bin/env bash
# Runs one Wine-side test program (or one shard of it) in a Wine prefix and an X server of its
# own, so that ctest can run several at once: each gets a fresh copy of the build's prefix
# (registry, working folder) and its own display (focus, activation), and nothing is shared.
# A window manager runs on the display, as on a user's desktop: without one Wine waits two
# seconds for it to take every new framed window.
# Usage: scripts/wine-test.sh BUILD_DIR NAME PROGRAM [ARGS...]
set -euo pipefail
build=${1:?usage: wine-test.sh BUILD_DIR NAME PROGRAM [ARGS...]}
name=${2:?}
shift 2

template="$build/prefix"
if [ ! -f "$template/system.reg" ]; then
    echo "wine-test: no prefix in $template (scripts/wine-prefix.sh makes it)" >&2
    exit 2
fi
own="$build/prefixes/$name"
rm -rf "$own"
mkdir -p "$build/prefixes"
# Linked, not copied (the prefix is hundreds of megabytes): Wine replaces the files it changes
# (the registry) rather than writing into them, and those few are copied anyway.
cp -al "$template" "$own"
for hive in "$own"/*.reg; do
    rm -f "$hive"
    cp -p "$template/$(basename "$hive")" "$hive"
done
export WINEPREFIX="$own" WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="

# The X server picks a free display itself and names it on the descriptor, so servers started
# at the same moment never collide. Only local clients reach it.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$displayfile" 2>/dev/null &
xvfb=$!
wm=""
finish() {
    wineserver -k 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$displayfile"
}
trap finish EXIT
for _ in $(seq 200); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "wine-test: Xvfb did not start" >&2; exit 2; }
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$displayfile")"
# Tests that depend on it wait until it has taken the display (SG_WINDOW_MANAGER says it runs).
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
export SG_WINDOW_MANAGER=openbox

status=0
"$@" || status=$?
exit "$status"
