#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all is present.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config
    wine64 wine64-tools libwine-dev xvfb xauth
    # Wine's own recommendations that its X11 driver, fonts and tools (wine, wineboot) need,
    # since packages are installed without recommendations.
    wine fonts-wine libxrender1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2
    libxcomposite1 libxxf86vm1 libgl1 libgnutls30 libdbus-1-3
    libtiff-dev libjpeg62-turbo-dev zlib1g-dev libx11-dev
    libgtest-dev libgmock-dev libbenchmark-dev googletest
    clang-format
    clang libclang-rt-14-dev
    fonts-liberation
    lilypond ghostscript python3 python3-mido
    # A window manager for the Wine test that opens pages on a desktop as users have one.
    openbox
    # The MusicXML export is checked against the schema and read back by MuseScore.
    libxml2-utils musescore3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    echo "setup: done"
fi
