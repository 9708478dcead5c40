#!/usr/bin/env bash
# Installs what is missing, builds every target, and runs all tests:
# native unit tests of core/, static checks of both Windows targets, and the
# Windows-side tests of the x64 build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh native x64 x86
status=0
for p in native x86 x64; do
    echo "=== tests: $p"
    ctest --preset "$p" || status=1
done
exit $status
