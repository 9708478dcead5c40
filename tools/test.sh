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
# The fuzzing keeps one core busy for a fixed time and the x86 suites wait mostly on the
# emulator: one after the other, at a lower priority, they run beside the x64 suites, the
# x86 ones once the x64 environments are up and the fuzzing is done (the emulated 32-bit
# start is the part that suffers most from a machine that is busy at the same time), and
# print their reports when they end.
# === fuzz: the file readers and text parsers of core/ under libFuzzer, for a bounded
# time per target (QB_FUZZ_SECONDS, default 20); built here, before anything runs.
t=$SECONDS; bash tools/fuzz.sh build; took "fuzz build" $t
logs=build/logs
mkdir -p "$logs"
part() {  # LOG TITLE COMMAND...: runs the command at a lower priority, its report in the log
    local log=$logs/$1.log title=$2; shift 2
    local t=$SECONDS r=0
    nice -n 10 "$@" >"$log" 2>&1 || r=1
    took "$title" $t >>"$log"
    return $r
}
( r=0
  part fuzz fuzz bash tools/fuzz.sh || r=1
  part x86 "tests: x86" ctest --preset x86 || r=$((r | 2))
  exit $r ) &
beside=$!
# === end fuzz
echo "=== tests: x64"
t=$SECONDS; ctest --preset x64 || status=1; took "tests: x64" $t
r=0; wait $beside || r=$?
for p in fuzz x86; do
    echo "=== $p (ran beside the x64 tests)"
    cat "$logs/$p.log"
done
[ $((r & 1)) -eq 0 ] || { status=1; echo "=== fuzz FAILED"; }
[ $((r & 2)) -eq 0 ] || { status=1; echo "=== tests: x86 FAILED"; }
echo "=== all took $SECONDS s"
exit $status
