#!/usr/bin/env bash
# Installs what is missing, builds every target and both packages, and runs all tests:
# native unit tests of core/, static checks of both Windows targets, the Windows-side
# tests of the x64 build under Wine, and a chosen set of them on the x86 build under
# 32-bit Wine in an emulated i386 root (made once per machine, see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh native x64 x86
# The installers and portable zips of both targets; the x64 installer's cycle is one of
# the x64 tests (package.install).
bash tools/package.sh x64 x86
status=0
for p in native x86; do
    echo "=== tests: $p"
    ctest --preset "$p" || status=1
done
# === fuzz: the file readers and text parsers of core/ under libFuzzer, for a bounded
# time per target (QB_FUZZ_SECONDS, default 20).
echo "=== fuzz"
bash tools/fuzz.sh || status=1
# === end fuzz
echo "=== tests: x64"
ctest --preset x64 || status=1
exit $status
