#!/usr/bin/env bash
# The installer's cycle in a fresh Wine prefix of its own (install, restart, upgrade over
# the running panel, uninstall), driven by the test program's Install suite; and the
# portable zip's layout.
#   install-test.sh BUILD_DIR     (the x64 build; the installer is built when out of date)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
setup=$root/build/package/quillbank-2-beta-setup-x64.exe
if [ ! -f "$setup" ] || [ -n "$(find "$build/dist" "$root/tools/installer" -newer "$setup" -type f | head -n1)" ]; then
    bash "$root/tools/package.sh" x64 >/dev/null
fi
zip=$root/build/package/quillbank-2-beta-x64.zip
layout=$(unzip -Z1 "$zip" | sort | tr '\n' '|')
want="Quillbank 2 beta/|Quillbank 2 beta/plugins/|Quillbank 2 beta/plugins/qborganizer.dll|Quillbank 2 beta/qbpanel.exe|Quillbank 2 beta/quillbank.dll|Quillbank 2 beta/readme.txt|"
[ "$layout" = "$want" ] || { echo "portable zip: expected [$want], got [$layout]" >&2; exit 1; }
echo "ok: the portable zip holds the installed layout and its readme"

state=$build/install-state
trap 'bash "$root/tools/wine-env.sh" stop "$state" >/dev/null' EXIT
bash "$root/tools/wine-env.sh" start "$state" "$build/testbin/desktopkeeper.exe"
log=$state/install.log
QB_SETUP="Z:$setup" QB_VERSION=$(cat "$build/version.txt") \
    bash "$root/tools/wine-run.sh" "$state" "$build/testbin/qbtest.exe" --gtest_filter='Install.*' | tee "$log"
# A filter that matched nothing would pass too.
grep -q '^\[  PASSED  \] 1 test' "$log" || { echo "the Install suite did not run" >&2; exit 1; }
