#!/usr/bin/env bash
# Builds the installers and the portable zips of both targets:
#   build/package/quillbank-2-beta-setup-x64.exe, ...-setup-x86.exe
#   build/package/quillbank-2-beta-x64.zip, ...-x86.zip
# Installs NSIS and zip with apt when missing (run as root). tools/package.sh x64 builds one target.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(x64 x86)

missing=()
command -v makensis >/dev/null || missing+=(nsis)
command -v zip >/dev/null || missing+=(zip)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

out=$root/build/package
mkdir -p "$out"
for t in "${targets[@]}"; do
    # Only the three deliverables.
    cmake --preset "$t" >/dev/null
    cmake --build --preset "$t" --target qbpanel quillbank qborganizer
    dist=$root/build/$t/dist
    version=$(cat "$root/build/$t/version.txt")

    setup=$out/quillbank-2-beta-setup-$t.exe
    makensis -V2 -INPUTCHARSET UTF8 -DARCH="$t" -DVERSION="$version" -DDIST="$dist" \
        -DICON="$root/panel/res/qbpanel.ico" -DOUTFILE="$setup" "$root/tools/installer/quillbank.nsi"

    # The portable copy: the installed layout in one folder, and a short note.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    app="$stage/Quillbank 2 beta"
    mkdir -p "$app/plugins"
    cp "$dist/qbpanel.exe" "$dist/quillbank.dll" "$app/"
    cp "$dist/plugins/qborganizer.dll" "$app/plugins/"
    # UTF-8 with a byte-order mark and CRLF, as every Notepad reads it.
    { printf '\xEF\xBB\xBF'; sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$t/" -e 's/$/\r/' \
        "$root/tools/installer/portable.txt"; } >"$app/readme.txt"
    zip="$out/quillbank-2-beta-$t.zip"
    rm -f "$zip"
    (cd "$stage" && zip -q -X -r "$zip" "Quillbank 2 beta")
    rm -rf "$stage"
    trap - EXIT
    echo "Built $setup and $zip"
done
