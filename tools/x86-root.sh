#!/usr/bin/env bash
# An i386 Debian root with 32-bit Wine, run through the user-mode emulator, for testing
# the x86 build (the kernel here runs no 32-bit Linux code by itself). Run as root.
#   x86-root.sh ensure          make the root once (cached: QB_X86_ROOT), register the
#                               emulator; prints the root's folder
#   x86-root.sh mount DIR...    bind the system folders and each DIR (same path inside)
#   x86-root.sh umount DIR...   undo those binds
#   x86-root.sh server          the wineserver for the root's Wine, printed as its path
#                               inside the root (see native_server)
# The root is kept between runs; a second run skips the minutes of making it.
set -euo pipefail
root=${QB_X86_ROOT:-/var/cache/quillbank/i386-root}
cmd=${1:?ensure, mount or umount}
shift

packages=(wine wine32 wine32-preloader libwine fonts-wine xdotool
          libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1
          libxxf86vm1 libgnutls30 libdbus-1-3 locales)

register_emulator() {
    local bm=/proc/sys/fs/binfmt_misc
    [ -e "$bm/register" ] || mount -t binfmt_misc binfmt_misc "$bm"
    [ -e "$bm/qemu-i386" ] && return 0
    [ -x /usr/bin/qemu-i386-static ] || { echo "qemu-i386-static is missing (tools/setup.sh)" >&2; exit 1; }
    # The standard i386 ELF entry; F opens the interpreter now, so it works inside the root.
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' >"$bm/register"
}

bind() { # source target: a plain bind, once
    mkdir -p "$2"
    mountpoint -q "$2" || mount --bind "$1" "$2"
}

mount_system() {
    mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
    bind /dev "$root/dev"
    bind /dev/pts "$root/dev/pts"
    bind /dev/shm "$root/dev/shm"
    mkdir -p /tmp/.X11-unix
    bind /tmp/.X11-unix "$root/tmp/.X11-unix"
}

umount_all() { # every mount below the root, deepest first
    awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/mounts | sort -r |
        while read -r m; do umount "$m" 2>/dev/null || umount -l "$m"; done
}

# The host's x86-64 wineserver, put into the root with the two files it links to. Under
# emulation the 32-bit wineserver crashed now and then while a prefix was made on a busy
# machine; the 64-bit one runs natively and serves 32-bit clients (a 32-bit prefix), as on
# any multiarch Debian. Only for the same Wine release: client and server must speak the
# same protocol. Otherwise the root's own 32-bit server.
native_server() {
    local host_wine root_wine
    host_wine=$(dpkg-query -W -f='${Version}' libwine:amd64 2>/dev/null || true)
    root_wine=$(chroot "$root" dpkg-query -W -f='${Version}' libwine:i386 2>/dev/null || true)
    if [ -z "$host_wine" ] || [ "$host_wine" != "$root_wine" ] || [ ! -x /usr/lib/wine/wineserver64 ]; then
        echo "host Wine '$host_wine' is not the root's '$root_wine': the emulated wineserver serves it" >&2
        rm -f "$root/usr/lib/wine/wineserver64"
        echo /usr/lib/wine/wineserver32
        return 0
    fi
    local interp=/lib64/ld-linux-x86-64.so.2 libc=/lib/x86_64-linux-gnu/libc.so.6
    [ -e "$root/lib64" ] || ln -s usr/lib64 "$root/lib64"
    mkdir -p "$root/usr/lib64" "$root/usr/lib/x86_64-linux-gnu"
    local f
    for f in "$interp" "$libc" /usr/lib/wine/wineserver64; do
        cmp -s "$f" "$root$f" || install -m 755 "$(readlink -f "$f")" "$root$f"
    done
    echo /usr/lib/wine/wineserver64
}

ensure() {
    register_emulator
    [ -e "$root/.quillbank-ready" ] && { echo "$root"; return 0; }
    echo "Making the i386 root in $root (some minutes, once)" >&2
    umount_all
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    # The archive the host's apt uses, read at run time so no address is written down here.
    local mirror
    mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list)
    debootstrap --arch=i386 --variant=minbase bookworm "$root.tmp" "$mirror" >&2
    mv "$root.tmp" "$root"
    mount_system
    chroot "$root" /bin/sh -c "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends ${packages[*]} >/dev/null &&
        localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 && apt-get clean" >&2
    # Leave no archive address in the root.
    rm -rf "$root/var/lib/apt/lists/"* "$root/etc/apt/sources.list" "$root/etc/apt/sources.list.d/"*
    umount_all
    touch "$root/.quillbank-ready"
    echo "$root"
}

case "$cmd" in
ensure) ensure ;;
mount)
    mount_system
    for d in "$@"; do bind "$d" "$root$d"; done ;;
umount) umount_all ;;
server) native_server ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
