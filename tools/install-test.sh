#!/usr/bin/env bash
# The installer's cycle in a fresh Wine prefix of its own (install, restart, upgrade over
# the running panel, uninstall), driven by the test program's Install suite.
#   install-test.sh BUILD_DIR     (the x64 build; the installer is built when out of date)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
setup=$root/build/package/quillbank-2-beta-setup-x64.exe
if [ ! -f "$setup" ] || [ -n "$(find "$build/dist" "$root/tools/installer" -newer "$setup" -type f | head -n1)" ]; then
    bash "$root/tools/package.sh" x64 >/dev/null
fi
state=$build/install-state
trap 'bash "$root/tools/wine-env.sh" stop "$state" >/dev/null' EXIT
bash "$root/tools/wine-env.sh" start "$state" "$build/testbin/desktopkeeper.exe"
log=$state/install.log
QB_SETUP="Z:$setup" QB_VERSION=$(cat "$build/version.txt") \
    bash "$root/tools/wine-run.sh" "$state" "$build/testbin/qbtest.exe" --gtest_filter='Install.*' | tee "$log"
# A filter that matched nothing would pass too.
grep -q '^\[  PASSED  \] 1 test' "$log" || { echo "the Install suite did not run" >&2; exit 1; }
