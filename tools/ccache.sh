# Sourced by the build scripts: when ccache is there, compiles of a fresh clone on the same
# machine come from its cache (paths taken relative to the checkout, so any clone hits).
if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=1
fi
