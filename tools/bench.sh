#!/usr/bin/env bash
# Builds the x64 target and runs every benchmark under Wine; prints one table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh x64
build=$(pwd)/build/x64
state=$build/bench-state
bash tools/wine-env.sh start "$state" "$build/testbin/desktopkeeper.exe" >/dev/null
trap 'bash tools/wine-env.sh stop "$state" >/dev/null' EXIT
printf "| %-52s | %17s | %s\n" benchmark median note
for b in hook_bench panel_bench; do
    bash tools/wine-run.sh "$state" "$build/bench/$b.exe" "Z:$build/dist" | grep -v "^| benchmark"
done
