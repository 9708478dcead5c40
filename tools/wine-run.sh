#!/usr/bin/env bash
# Runs one Windows program in the Wine environment that wine-env.sh started.
#   wine-run.sh DIR PROGRAM.exe [ARGS...]
# QB_RUN_SECONDS bounds the run (default 600); ctest's own timeout is the one that counts.
# Wine runs with a fixed address layout, as everywhere in the environment (see wine-env.sh).
set -euo pipefail
dir=${1:?state folder}
shift
# shellcheck disable=SC1091
source "$dir/env"
limit=${QB_RUN_SECONDS:-600}
wine=(setarch -R)
[ -z "${QB_WINE_ROOT:-}" ] || wine+=(chroot "$QB_WINE_ROOT")
wine+=("${QB_WINE:-/usr/lib/wine/wine64}")
[ -n "${QB_WINE_ROOT:-}" ] || exec timeout --kill-after=10 "$limit" "${wine[@]}" "$@"
# Under the emulator a program can stay behind after Windows saw it end (its exit
# never completes) and would hold ctest's output open until the suite times out. So
# the run gets its own process group and its output goes through a file; whatever of
# the group is left when the program has ended is ended too.
log=$(mktemp "$dir/run.XXXXXX")
trap 'rm -f "$log"' EXIT
set +e
setsid timeout --kill-after=10 "$limit" "${wine[@]}" "$@" >"$log" 2>&1 </dev/null &
group=$!
wait $group
status=$?
set -e
kill -KILL -- "-$group" 2>/dev/null || true
cat "$log"
exit $status
