#!/usr/bin/env bash
# Builds the x64 panel and starts it under Wine. Without a display, a virtual one is
# started; the script says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Only the three deliverables: the tests and benchmarks are for tools/test.sh.
cmake --preset x64 >/dev/null
cmake --build --preset x64 --target qbpanel quillbank qborganizer
dist=$(pwd)/build/x64/dist
export WINEPREFIX=${WINEPREFIX:-$HOME/.quillbank-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
WINE=/usr/lib/wine/wine64
if [ -z "${DISPLAY:-}" ]; then
    exec 3>/tmp/quillbank-display.$$
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    exec 3>&-
    for _ in $(seq 1 100); do [ -s /tmp/quillbank-display.$$ ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 /tmp/quillbank-display.$$)"
    rm -f /tmp/quillbank-display.$$
    echo "No display: started Xvfb on $DISPLAY. To look at it:"
    echo "  xwd -display $DISPLAY -root -silent -out panel.xwd    (a screenshot; view it with xwud -in panel.xwd)"
    echo "  x11vnc -display $DISPLAY, then any VNC viewer           (live; apt-get install x11vnc)"
fi
if [ ! -d "$WINEPREFIX" ]; then
    bash tools/wine-prefix.sh
fi
echo "Starting $dist/qbpanel.exe (prefix $WINEPREFIX)"
# A fixed address layout, as in the test environment (see wine-env.sh).
exec setarch -R "$WINE" "$dist/qbpanel.exe" "$@"
