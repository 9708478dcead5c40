#!/usr/bin/env bash
# The Wine environment of one test run: a fresh prefix, an own Xvfb on a free display,
# and a wineserver kept alive for the run.
#   wine-env.sh start DIR [KEEPER.exe]
#                           set it up; DIR/env holds the variables for wine-run.sh.
#                           KEEPER keeps Wine's desktop alive for the run (see desktopkeeper.cpp)
#   wine-env.sh stop DIR    end wineserver and Xvfb, remove the prefix
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?state folder}
keeper=${3:-}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

start() {
    rm -rf "$dir"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)

    # Xvfb picks a free display itself and writes its number to the given descriptor.
    exec 3>"$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 </dev/null &
    local xpid=$!
    exec 3>&-
    for _ in $(seq 1 100); do
        [ -s "$dir/display" ] && break
        kill -0 $xpid 2>/dev/null || { cat "$dir/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
    local display=":$(head -n1 "$dir/display")"

    cat >"$dir/env" <<EOT
export WINEPREFIX="$dir/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY="$display"
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8
QB_XVFB_PID=$xpid
EOT
    # shellcheck disable=SC1091
    source "$dir/env"
    mkdir -p "$WINEPREFIX"
    setsid "$WINESERVER" -p </dev/null >"$dir/wineserver.log" 2>&1
    bash "$(dirname "$0")/wine-prefix.sh" "$dir/wineboot.log"
    if [ -n "$keeper" ]; then
        # The first desktop of a prefix takes ~10 s to come up (its RPC service start
        # times out): pay that once here, not in every test program.
        setsid "$WINE" "$keeper" "Z:$dir/desktop.ready" </dev/null >"$dir/keeper.log" 2>&1 &
        for _ in $(seq 1 300); do [ -e "$dir/desktop.ready" ] && break; sleep 0.1; done
        [ -e "$dir/desktop.ready" ] || { echo "Wine's desktop did not come up" >&2; exit 1; }
    fi
    echo "Wine ready on display $display, prefix $WINEPREFIX"
}

stop() {
    [ -f "$dir/env" ] || exit 0
    # shellcheck disable=SC1091
    source "$dir/env"
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    kill "$QB_XVFB_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$QB_XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    rm -rf "$WINEPREFIX"
    echo "Wine environment stopped"
}

case "$cmd" in
start) start ;;
stop) stop ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
