# Sourced by the build scripts: the checkout's root and the shared compiler cache.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$ROOT"          # paths inside the checkout hash relative, so a clone elsewhere hits
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# pch_defines: the precompiled header of the test programs is cached too (its
# macros are part of its content, which the compiles that load it hash).
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime,pch_defines
JOBS=${JOBS:-$(nproc)}
