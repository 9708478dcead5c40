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

# The emulator's own breakdown, as qemu-user prints it when a signal reaches a program
# that can no longer handle it. Never printed for an assertion or a Windows exception.
crash_line='^qemu: uncaught target signal'

# Under the emulator a program can stay behind after Windows saw it end (its exit
# never completes) and would hold ctest's output open until the suite times out. So
# the run gets its own process group and its output goes through a file; whatever of
# the group is left when the program has ended is ended too (also the programs it
# started: Wine forks them into the group).
log=$(mktemp "$dir/run.XXXXXX")
trap 'rm -f "$log"' EXIT
run_once() {
    set +e
    setsid timeout --kill-after=10 "$limit" "${wine[@]}" "$@" >"$log" 2>&1 </dev/null &
    local group=$!
    wait $group
    status=$?
    set -e
    kill -KILL -- "-$group" 2>/dev/null || true
    cat "$log"
}
# After a failed run: whether Wine's desktop process (it owns the tray) still runs, and
# what its log says of its end. Once it has gone the tray takes no icon.
# shellcheck source=tools/wine-procs.sh
source "$(dirname "$0")/wine-procs.sh"
note_desktop() {
    local p state=gone
    for p in $(prefix_processes); do grep -qa 'explorer.exe' "/proc/$p/cmdline" 2>/dev/null && state=running; done
    echo "=== Wine's desktop process: $state"
    [ ! -f "$dir/keeper.log" ] || grep -a "^qemu:\|^wine:\|X Error" "$dir/keeper.log" | tail -n 3 || true
}
# True when the run ended in the emulator's crash with no failed check before it.
emulator_crash() {
    local first
    first=$(grep -anm1 "$crash_line" "$log" | cut -d: -f1) || return 1
    [ -n "$first" ] && ! head -n "$first" "$log" | grep -qa ':[0-9]*: Failure$'
}
run_once "$@"
# A run that ended in the emulator's crash, with no failed check before it, is not the
# product's failure: it runs once more, says so here and in the file the test command
# sums up. A second crash, or any other failure, counts as it is.
if [ "$status" -ne 0 ] && emulator_crash; then
    what="$(basename "$1") ${*:2}"
    echo "=== the emulator crashed (\"$(grep -am1 "$crash_line" "$log")\"): running once more: $what"
    echo "$what" >>"$dir/emulator-reruns"
    run_once "$@"
    if [ "$status" -ne 0 ] && emulator_crash; then
        echo "=== the emulator crashed again: the run fails"
    fi
fi
[ "$status" -eq 0 ] || note_desktop
exit $status
