#!/usr/bin/env bash
# Runs one Windows program in the Wine environment that wine-env.sh started.
#   wine-run.sh DIR PROGRAM.exe [ARGS...]
# QB_RUN_SECONDS bounds the run (default 600); ctest's own timeout is the one that counts.
set -euo pipefail
dir=${1:?state folder}
shift
# shellcheck disable=SC1091
source "$dir/env"
if [ -n "${QB_WINE_ROOT:-}" ]; then
    exec timeout --kill-after=10 "${QB_RUN_SECONDS:-600}" chroot "$QB_WINE_ROOT" "$QB_WINE" "$@"
fi
exec timeout --kill-after=10 "${QB_RUN_SECONDS:-600}" "${QB_WINE:-/usr/lib/wine/wine64}" "$@"
