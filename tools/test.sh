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
# The x86 suites run beside the x64 endurance suite only, which waits on its own clicks
# more than it works. Beside more (both x64 environments and the fuzzing) the emulated
# 32-bit Wine clients lost the panel's tray icon, counted hook reports twice and dropped
# their server connection ("partial wakeup read"), also with the native wineserver.
mkdir -p build/logs
echo "=== tests: x86, beside the x64 endurance suite"
( t=$SECONDS; r=0; ctest --preset x86 || r=1; took "tests: x86" $t; exit $r ) >build/logs/x86.log 2>&1 &
x86=$!
t=$SECONDS; ctest --preset x64 -R '^wine\.Endurance$' || status=1; took "tests: x64 endurance" $t
r=0; wait $x86 || r=1
cat build/logs/x86.log
[ $r -eq 0 ] || { status=1; echo "=== x86 FAILED"; }
# === fuzz: the file readers and text parsers of core/ under libFuzzer, for a bounded
# time per target (QB_FUZZ_SECONDS, default 20). It keeps one core busy for a fixed time,
# so it runs beside the x64 suites, at a lower priority, its report printed at the end.
t=$SECONDS; bash tools/fuzz.sh build; took "fuzz build" $t
( t=$SECONDS; r=0; nice -n 10 bash tools/fuzz.sh || r=1; took fuzz $t; exit $r ) >build/logs/fuzz.log 2>&1 &
fuzz=$!
# === end fuzz
echo "=== tests: x64"
t=$SECONDS; ctest --preset x64 -E '^wine\.Endurance$' || status=1; took "tests: x64" $t
r=0; wait $fuzz || r=1
echo "=== fuzz (ran beside the x64 tests)"
cat build/logs/fuzz.log
[ $r -eq 0 ] || { status=1; echo "=== fuzz FAILED"; }
echo "=== all took $SECONDS s"
exit $status
