# Sourced by the build scripts: the checkout's root and the shared compiler cache.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$ROOT"          # paths inside the checkout hash relative, so a clone elsewhere hits
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# pch_defines: the precompiled header of the test programs is cached too (its
# macros are part of its content, which the compiles that load it hash).
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime,pch_defines
# Depend mode: on a miss the compiler's own dependency file (every build here
# writes one) names the inputs, instead of a second run of the preprocessor
# over the source. That run cost a library's unity batch about a twentieth of
# its compile and a test batch, whose precompiled header it cannot use, about
# a seventh. Hits are the direct ones as before, and entries stored in the
# other mode still hit.
export CCACHE_DEPEND=1
JOBS=${JOBS:-$(nproc)}
