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
for p in native x86; do
    echo "=== tests: $p"
    t=$SECONDS; ctest --preset "$p" || status=1; took "tests: $p" $t
done
# === fuzz: the file readers and text parsers of core/ under libFuzzer, for a bounded
# time per target (QB_FUZZ_SECONDS, default 20).
echo "=== fuzz"
t=$SECONDS; bash tools/fuzz.sh || status=1; took fuzz $t
# === end fuzz
echo "=== tests: x64"
t=$SECONDS; ctest --preset x64 || status=1; took "tests: x64" $t
echo "=== all took $SECONDS s"
exit $status
