#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan and UBSan) and runs every fuzz target of
# tests/fuzz for a bounded time on a copy of its seed corpus, so the repository's corpus
# never grows. Fails when any target finds an input that breaks it.
#   QB_FUZZ_SECONDS  seconds per target (default 20)
#   QB_FUZZ_TARGETS  targets to run, separated by blanks (default: all)
#   fuzz.sh build    only builds the targets
# An input that failed is kept in build/fuzz/artifacts/<target>/; run the target on it
# to see the failure again: build/fuzz/tests/fuzz/<target>_fuzz <file>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=tools/ccache.sh
source tools/ccache.sh

seconds=${QB_FUZZ_SECONDS:-20}
# Longest input per target: a few times the largest sensible file of each kind.
declare -A max_len=([settings_file]=4096 [plugin_list_file]=1024 [alarm_file]=2048 [comma_text]=512
                    [datetime_text]=64 [file_models]=4096)
targets=(${QB_FUZZ_TARGETS:-settings_file plugin_list_file alarm_file comma_text datetime_text file_models})

if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing: run tools/setup.sh" >&2
    exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2
[ "${1:-}" != build ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1

passed=0 failed=0
for t in "${targets[@]}"; do
    [ -n "${max_len[$t]:-}" ] || { echo "unknown fuzz target: $t" >&2; exit 1; }
    corpus="$work/$t"
    mkdir -p "$corpus"
    cp tests/fuzz/corpus/"$t"/* "$corpus"/
    artifacts="$root/build/fuzz/artifacts/$t"
    mkdir -p "$artifacts"
    log="$work/$t.log"
    echo "--- fuzz $t: ${seconds}s, inputs up to ${max_len[$t]} bytes"
    if build/fuzz/tests/fuzz/"${t}_fuzz" "$corpus" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
        -timeout=10 -rss_limit_mb=2048 -dict=tests/fuzz/dict/"$t".dict -artifact_prefix="$artifacts/" \
        -print_final_stats=1 >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$log" | sed 's/^stat::number_of_executed_units: */    runs: /' || true
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        tail -n 40 "$log"
        echo "FAILED: fuzz $t; the input is kept in $artifacts/"
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
