# Sourced by wine-env.sh and wine-run.sh (after DIR/env: WINEPREFIX set).
# The processes of this environment's prefix: its server and its clients. (Only programs
# started after DIR/env was read carry WINEPREFIX in their environment; the scripts not.)
# Told by the program they run (Wine names its processes after the Windows program).
prefix_processes() {
    local p exe
    for p in /proc/[0-9]*; do
        grep -qzxF "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null || continue
        exe=$(readlink "$p/exe" 2>/dev/null) || continue
        case $exe in *wine* | *qemu*) echo "${p#/proc/}" ;; esac
    done
}
