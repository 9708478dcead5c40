#!/usr/bin/env bash
# Configures and builds the given presets (default: native x64 x86).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/ccache.sh
source tools/ccache.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native x64 x86)
for p in "${presets[@]}"; do
    cmake --preset "$p" >/dev/null
    cmake --build --preset "$p"
done
