#!/usr/bin/env bash
# Installs what is missing, builds the program with winelib and starts it under Wine with the
# build's own prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh wine
scripts/wine-prefix.sh build/wine
export WINEPREFIX="$root/build/wine/prefix" WINEDEBUG=${WINEDEBUG:--all} \
    WINEDLLOVERRIDES="mscoree,mshtml="
exec wine build/wine/shell/staveglass.exe.so "$@"
