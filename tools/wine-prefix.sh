#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX ready for the panel (the one place that does,
# for the test environment, tools/look.sh and tools/run.sh alike):
#   wine-prefix.sh LOG
# - creates it (wineboot -i);
# - no window manager wait on every window destruction (X11 Driver Managed=N);
# - fonts-wine's fonts (Tahoma, MS Sans Serif, ...) in the prefix's Fonts folder;
# - the Windows faces the windows are laid out in, mapped to metric-compatible fonts:
#   Arial, Times New Roman and Courier New to Liberation Sans, Serif and Mono (same
#   advance widths), Verdana to DejaVu Sans (the nearest in widths that Debian has).
#   Wine keeps a replacement only while the prefix has no real font of that name.
set -euo pipefail
log=${1:-/dev/null}
# QB_WINE_ROOT: run the given QB_WINE inside that (emulated i386) root instead.
# Fixed address layout, as everywhere in the environment (see wine-env.sh).
WINE=(${QB_WINE:-/usr/lib/wine/wine64})
[ -z "${QB_WINE_ROOT:-}" ] || WINE=(chroot "$QB_WINE_ROOT" "${WINE[@]}")
WINE=(setarch -R "${WINE[@]}")
: "${WINEPREFIX:?WINEPREFIX names the prefix}"

liberation=/usr/share/fonts/truetype/liberation
dejavu=/usr/share/fonts/truetype/dejavu
for f in "$liberation/LiberationSans-Regular.ttf" "$dejavu/DejaVuSans.ttf"; do
    [ -f "$f" ] || { echo "$f is missing: run tools/setup.sh (fonts-liberation, fonts-dejavu-core)" >&2; exit 1; }
done

mkdir -p "$WINEPREFIX"
"${WINE[@]}" wineboot -i >>"$log" 2>&1
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
# In the prefix too, so the mapping does not hang on which folders fontconfig lists.
for f in "$liberation"/Liberation{Sans,Serif,Mono}-*.ttf "$dejavu"/DejaVuSans{,-Bold}.ttf; do
    # Copies inside a root of its own: the links would lead nowhere there.
    if [ -n "${QB_WINE_ROOT:-}" ]; then cp -f "$f" "$fonts/"; else ln -sf "$f" "$fonts/$(basename "$f")"; fi
done

reg=$(mktemp --suffix=.reg -p "$WINEPREFIX")  # inside the prefix: an i386 root sees it too
trap 'rm -f "$reg"' EXIT
cat >"$reg" <<'EOT'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"
"Verdana"="DejaVu Sans"
EOT
"${WINE[@]}" regedit /S "Z:${reg//\//\\}" >>"$log" 2>&1
