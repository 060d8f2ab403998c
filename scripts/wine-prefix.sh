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
# The fonts the program names are mapped to Debian's metric-compatible Liberation fonts, so text
# keeps its width and line breaks.
if ! grep -q '"Arial"="Liberation Sans"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    replacements='HKCU\Software\Wine\Fonts\Replacements'
    wine reg add "$replacements" /v "Arial" /t REG_SZ /d "Liberation Sans" /f >/dev/null 2>&1
    wine reg add "$replacements" /v "Times New Roman" /t REG_SZ /d "Liberation Serif" /f \
        >/dev/null 2>&1
    wineserver -w
fi
