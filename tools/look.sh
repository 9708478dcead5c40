#!/usr/bin/env bash
# Pictures of every window, to check the look against the given geometry: builds x64 if
# needed, starts its own Wine environment, opens each window in turn (the panel, its
# menus, the item editor, the settings window's four pages, the alarm plug-in's list,
# editor and reminder, and the panel again at 100, 150 and 200 % of the display's DPI:
# panel-100, panel-150, panel-200), writes one PNG per window, puts them all on one sheet (index.png
# and index.html, tools/contact-sheet.py) and stops the environment again.
#   tools/look.sh [BUILD_DIR [OUT_DIR]]   (default build/x64 and BUILD_DIR/look; relative to the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/x64}
out=${2:-$build/look}
bash tools/setup.sh
[ -f "$build/CMakeCache.txt" ] || cmake --preset x64 -B "$build" >/dev/null
cmake --build "$build" -j2 --target qbtest
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png "$out"/index.html

state=$build/look-state
bash tools/wine-env.sh start "$state" "$build/testbin/desktopkeeper.exe" >/dev/null
trap 'bash tools/wine-env.sh stop "$state" >/dev/null' EXIT
status=0
QB_DIST="Z:$build/dist" QB_TESTBIN="Z:$build/testbin" QB_FIXTURES="Z:$build/fixtures" QB_LOOK_DIR="Z:$out" \
    bash tools/wine-run.sh "$state" "$build/testbin/qbtest.exe" --gtest_filter='Look.*' || status=$?
ls "$out"/*.png >/dev/null 2>&1 && python3 tools/contact-sheet.py "$out"
echo "Pictures in $out (all on one sheet: index.png, index.html):"
ls "$out"
exit $status
