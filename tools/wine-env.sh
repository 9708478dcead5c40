#!/usr/bin/env bash
# The Wine environment of one test run: a fresh prefix, an own Xvfb on a free display,
# and a wineserver kept alive for the run.
#   wine-env.sh start DIR [KEEPER.exe]
#                           set it up; DIR/env holds the variables for wine-run.sh.
#                           KEEPER keeps Wine's desktop alive for the run (see desktopkeeper.cpp)
#   wine-env.sh stop DIR    end wineserver and Xvfb, remove the prefix
# With QB_WINE_ARCH=win32 the prefix is 32-bit and Wine runs inside the emulated i386
# root of tools/x86-root.sh, which sees the project's folder at the same path. A prefix
# whose server ends while it is made is made anew, up to three times (see make_prefix).
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?state folder}
keeper=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
project=$(dirname "$here")

# Wine's own programs, inside the i386 root when the environment has one (after DIR/env).
# Every Wine program of a run starts with a fixed address layout (setarch -R; the
# processes Wine starts inherit it): with Linux's randomised heap start, about one
# process start in 2,000 failed with "failed to map the shared user data", which
# CreateProcess reports as error 1359.
wine_commands() {
    local in=(setarch -R)
    [ -z "${QB_WINE_ROOT:-}" ] || in+=(chroot "$QB_WINE_ROOT")
    WINE_CMD=("${in[@]}" "$QB_WINE")
    WINESERVER_CMD=("${in[@]}" "$QB_WINESERVER")
}

# shellcheck source=tools/wine-procs.sh
source "$here/wine-procs.sh"

# Makes the prefix, with a server of its own; false when the server ended meanwhile. Under
# the emulator the server has crashed now and then while a prefix was made, and then its
# clients wait for ever: they are ended, and the prefix is removed.
make_prefix() {
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    setsid "${WINESERVER_CMD[@]}" -p </dev/null >"$dir/wineserver.log" 2>&1
    local server='' p
    for p in $(prefix_processes); do grep -qa wineserver "/proc/$p/cmdline" && server=$p; done
    QB_WINE_ROOT="$QB_WINE_ROOT" QB_WINE="$QB_WINE" bash "$here/wine-prefix.sh" "$dir/wineboot.log" &
    local maker=$!
    while kill -0 $maker 2>/dev/null; do
        if [ -n "$server" ] && ! kill -0 "$server" 2>/dev/null; then
            # shellcheck disable=SC2046
            kill -9 $(prefix_processes) 2>/dev/null || true
            wait $maker 2>/dev/null || true
            rm -rf "$WINEPREFIX"
            return 1
        fi
        sleep 0.5
    done
    wait $maker || { echo "the Wine prefix could not be made (see $dir/wineboot.log)" >&2; exit 1; }
}

on_failed_start() {
    kill "$1" 2>/dev/null || true
    # shellcheck disable=SC2046
    [ -z "${WINEPREFIX:-}" ] || kill -9 $(prefix_processes) 2>/dev/null || true
}

start() {
    rm -rf "$dir"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)

    # Xvfb picks a free display itself and writes its number to the given descriptor.
    exec 3>"$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 </dev/null &
    local xpid=$!
    exec 3>&-
    # A start that fails leaves no display behind (nor clients of a server that ended).
    # shellcheck disable=SC2064
    trap "on_failed_start $xpid" EXIT
    for _ in $(seq 1 100); do
        [ -s "$dir/display" ] && break
        kill -0 $xpid 2>/dev/null || { cat "$dir/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
    local display=":$(head -n1 "$dir/display")"

    local arch=${QB_WINE_ARCH:-win64} wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver root=
    if [ "$arch" = win32 ]; then
        root=$(bash "$here/x86-root.sh" ensure)
        bash "$here/x86-root.sh" mount "$project"
        wine=/usr/lib/wine/wine
        wineserver=$(bash "$here/x86-root.sh" server)
    fi
    cat >"$dir/env" <<EOT
export WINEPREFIX="$dir/prefix"
export WINEARCH=$arch
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY="$display"
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8
QB_XVFB_PID=$xpid
QB_WINE_ROOT=$root
QB_WINE=$wine
QB_WINESERVER=$wineserver
EOT
    # shellcheck disable=SC1091
    source "$dir/env"
    wine_commands
    local tries=1
    until make_prefix; do
        [ $tries -lt 3 ] || { echo "wineserver ended while the prefix was made, three times" >&2; exit 1; }
        tries=$((tries + 1))
        echo "wineserver ended while the prefix was made; making it anew (try $tries of 3)" >&2
    done
    if [ -n "$keeper" ]; then
        # The first desktop of a prefix takes ~10 s to come up (its RPC service start
        # times out): pay that once here, not in every test program.
        setsid "${WINE_CMD[@]}" "$keeper" "Z:$dir/desktop.ready" </dev/null >"$dir/keeper.log" 2>&1 &
        for _ in $(seq 1 300); do [ -e "$dir/desktop.ready" ] && break; sleep 0.1; done
        [ -e "$dir/desktop.ready" ] || { echo "Wine's desktop did not come up" >&2; exit 1; }
    fi
    trap - EXIT
    echo "Wine ready on display $display, prefix $WINEPREFIX"
}

stop() {
    [ -f "$dir/env" ] || exit 0
    # shellcheck disable=SC1091
    source "$dir/env"
    wine_commands
    "${WINESERVER_CMD[@]}" -k 2>/dev/null || true
    "${WINESERVER_CMD[@]}" -w 2>/dev/null || true
    # Clients of a server that crashed wait for it for ever.
    # shellcheck disable=SC2046
    kill -9 $(prefix_processes) 2>/dev/null || true
    kill "$QB_XVFB_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$QB_XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    rm -rf "$WINEPREFIX"
    [ -z "${QB_WINE_ROOT:-}" ] || bash "$here/x86-root.sh" umount
    echo "Wine environment stopped"
}

case "$cmd" in
start) start ;;
stop) stop ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
