#!/usr/bin/env bash
# Builds what the benchmarks need and runs them all; prints one table: the settings
# codec natively, the hook and the panel under Wine (x64), and the sizes of both targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh native x64 x86
build=$(pwd)/build/x64
state=$build/bench-state
bash tools/wine-env.sh start "$state" "$build/testbin/desktopkeeper.exe" >/dev/null
trap 'bash tools/wine-env.sh stop "$state" >/dev/null' EXIT
printf "| %-52s | %17s | %s\n" benchmark median note
printf "|%s|%s|%s\n" "$(printf -- '-%.0s' {1..54})" "$(printf -- '-%.0s' {1..19})" "------"
build/native/bench/native/codec_bench
for b in hook_bench panel_bench; do
    bash tools/wine-run.sh "$state" "$build/bench/$b.exe" "Z:$build/dist" | grep -v "^| benchmark"
done
for arch in x64 x86; do
    for f in quillbank.dll qbpanel.exe plugins/qborganizer.dll; do
        awk -v n="size of $f ($arch)" -v b="$(stat -c %s "build/$arch/dist/$f")" \
            'BEGIN { printf "| %-52s | %12.1f %-4s | %d bytes\n", n, b / 1024, "KiB", b }'
    done
done
