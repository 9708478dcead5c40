#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, when it is missing (run as root).
set -euo pipefail

packages=(cmake ninja-build g++ googletest
          g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
          wine64 fonts-wine fonts-liberation fonts-dejavu-core xvfb xdotool locales x11-utils x11-apps
          clang libclang-rt-14-dev ccache nsis zip qemu-user-static binfmt-support debootstrap)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes its code page and regional formats from the Linux locale: without these,
# it falls back to English and mangles Cyrillic arguments.
for loc in ru_RU en_US; do
    if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
        echo "Generating locale $loc.UTF-8"
        localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
    fi
done
