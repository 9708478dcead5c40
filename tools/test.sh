#!/usr/bin/env bash
# Installs what is missing, builds every target and both packages, and runs all tests:
# native unit tests of core/, static checks of both Windows targets, the Windows-side
# tests of the x64 build under Wine, and a chosen set of them on the x86 build under
# 32-bit Wine in an emulated i386 root (made once per machine, see README).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step says how long it took: the whole command is meant to stay within minutes.
took() { echo "=== $1 took $((SECONDS - $2)) s"; }
t=$SECONDS; bash tools/setup.sh; took setup $t
t=$SECONDS; bash tools/build.sh native x64 x86; took build $t
# The installers and portable zips of both targets; the x64 installer's cycle is one of
# the x64 tests (package.install).
t=$SECONDS; bash tools/package.sh x64 x86; took packages $t
status=0
echo "=== tests: native"
t=$SECONDS; ctest --preset native || status=1; took "tests: native" $t
# The x86 suites run alone: beside other work the emulated 32-bit Wine clients drop their
# server connection now and then ("partial wakeup read"), also with the native wineserver.
echo "=== tests: x86"
reruns=build/x86/wine-state/emulator-reruns
rm -f "$reruns"
t=$SECONDS; ctest --preset x86 || status=1
if [ -s "$reruns" ]; then
    # Never hidden: which suites met the emulator's crash and ran once more.
    took "tests: x86 (the emulator crashed $(wc -l <"$reruns") time(s); ran once more: $(sed 's/ --gtest_filter=/ /' "$reruns" | paste -sd';' -))" $t
else
    took "tests: x86" $t
fi
# === fuzz: the file readers and text parsers of core/ under libFuzzer, for a bounded
# time per target (QB_FUZZ_SECONDS, default 20). It keeps one core busy for a fixed time,
# so it runs beside the x64 suites, at a lower priority, its report printed at the end.
t=$SECONDS; bash tools/fuzz.sh build; took "fuzz build" $t
mkdir -p build/logs
( t=$SECONDS; r=0; nice -n 10 bash tools/fuzz.sh || r=1; took fuzz $t; exit $r ) >build/logs/fuzz.log 2>&1 &
fuzz=$!
# === end fuzz
echo "=== tests: x64"
t=$SECONDS; ctest --preset x64 || status=1; took "tests: x64" $t
r=0; wait $fuzz || r=1
echo "=== fuzz (ran beside the x64 tests)"
cat build/logs/fuzz.log
[ $r -eq 0 ] || { status=1; echo "=== fuzz FAILED"; }
echo "=== all took $SECONDS s"
exit $status
