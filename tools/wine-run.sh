#!/usr/bin/env bash
# Runs one Windows program in the Wine environment that wine-env.sh started.
#   wine-run.sh DIR PROGRAM.exe [ARGS...]
set -euo pipefail
dir=${1:?state folder}
shift
# shellcheck disable=SC1091
source "$dir/env"
exec timeout --kill-after=10 600 /usr/lib/wine/wine64 "$@"
