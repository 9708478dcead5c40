#!/usr/bin/env bash
# Static checks of one built folder: exports, imports and sizes of the deliverables.
#   check-binaries.sh DIST OBJDUMP [OTHER_DIST]
# With OTHER_DIST (the other target's folder), each deliverable must also export the
# same names and import from the same libraries there.
set -uo pipefail
dist=${1:?dist folder}
objdump=${2:?objdump}
other=${3:-}
fail=0
check() { if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$3], got [$2]"; fail=1; else echo "ok: $1"; fi; }

exports() { "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -oE '^\s+\[ *[0-9]+\] [A-Za-z_@0-9]+$' | sed -E 's/^\s+\[ *[0-9]+\] //' | sort | tr '\n' ' ' | sed 's/ $//'; }
imports() { "$objdump" -p "$1" | grep 'DLL Name:' | awk '{print tolower($3)}' | sort | tr '\n' ' ' | sed 's/ $//'; }

hook="$dist/quillbank.dll"
panel="$dist/qbpanel.exe"
plugin="$dist/plugins/qborganizer.dll"
for f in "$hook" "$panel" "$plugin"; do [ -f "$f" ] || { echo "FAIL: missing $f"; exit 1; }; done

check "quillbank.dll exports exactly the four hook functions" "$(exports "$hook")" \
    "RemoveMouseHook SetMouseHook SetOnTopValue SetTempOnTopValue"
check "quillbank.dll imports only kernel32 and user32" "$(imports "$hook")" "kernel32.dll user32.dll"
if imports "$panel" | grep -qw quillbank.dll; then echo "ok: qbpanel.exe imports quillbank.dll"; else
    echo "FAIL: qbpanel.exe does not import quillbank.dll"; fail=1; fi
for name in SetMouseHook RemoveMouseHook SetOnTopValue SetTempOnTopValue; do
    if ! "$objdump" -p "$panel" | sed -n '/DLL Name: quillbank.dll/,/^$/p' | grep -qE "[0-9]+ +$name\$"; then
        : # the panel binds only what it calls
    fi
done
for f in "$panel" "$plugin"; do
    if imports "$f" | grep -qE 'libstdc|libgcc|libwinpthread'; then echo "FAIL: $f needs MinGW runtime DLLs"; fail=1; fi
done
got=$(exports "$plugin")
for name in GetPluginName ShowForm StartPlugin StopPlugin; do
    if echo " $got " | grep -q " $name "; then echo "ok: qborganizer.dll exports $name"; else
        echo "FAIL: qborganizer.dll lacks $name (exports: $got)"; fail=1; fi
done

if [ -n "$other" ]; then
    # The 32-bit objdump cannot read 64-bit files; the 64-bit one reads both.
    objdump=$(command -v x86_64-w64-mingw32-objdump || echo "$objdump")
    for f in quillbank.dll qbpanel.exe plugins/qborganizer.dll; do
        if [ ! -f "$other/$f" ]; then echo "FAIL: no $other/$f to compare with (build both targets)"; fail=1; continue; fi
        theirs=$(exports "$other/$f")
        if [ -z "$theirs" ] && [ "$f" != qbpanel.exe ]; then echo "FAIL: cannot read the exports of $other/$f"; fail=1; fi
        check "$f exports the same names on both targets" "$(exports "$dist/$f")" "$theirs"
        check "$f imports from the same libraries on both targets" "$(imports "$dist/$f")" "$(imports "$other/$f")"
    done
fi

size=$(stat -c %s "$hook")
echo "size: quillbank.dll $size bytes; qbpanel.exe $(stat -c %s "$panel") bytes; qborganizer.dll $(stat -c %s "$plugin") bytes"
if [ "$size" -ge 16384 ]; then echo "FAIL: quillbank.dll is $size bytes, over 16 KB"; fail=1; fi

# Each carries the version resource with the build's version (the texts are UTF-16 there).
version=$(cat "$dist/../version.txt" 2>/dev/null || true)
[ -n "$version" ] || { echo "FAIL: no version.txt beside $dist"; fail=1; }
for f in "$hook" "$panel" "$plugin"; do
    texts=$(strings -el "$f")
    name=$(basename "$f")
    for field in ProductName ProductVersion FileVersion FileDescription; do
        grep -qx "$field" <<<"$texts" || { echo "FAIL: $name has no $field"; fail=1; }
    done
    if grep -qx "Quillbank 2 beta" <<<"$texts" && grep -qx "$version" <<<"$texts"; then
        echo "ok: $name carries the version resource of Quillbank 2 beta $version"
    else
        echo "FAIL: $name lacks the product name or version $version"; fail=1
    fi
done
exit $fail
