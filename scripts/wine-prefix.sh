#!/usr/bin/env bash
# Makes the build's own Wine prefix once, so that tests and the program never touch ~/.wine.
# Usage: scripts/wine-prefix.sh BUILD_DIR
set -euo pipefail
dir=$(cd "${1:?usage: wine-prefix.sh BUILD_DIR}" && pwd)
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== making the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
fi
