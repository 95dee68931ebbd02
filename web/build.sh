#!/bin/sh
# Builds the web page with Debian's emscripten into SITE (a static folder: index.html, its
# script and style, qmcnv and qmcfg as .js and .wasm). NATIVE is a native build of the tree,
# whose tools/kstable writes the codec's table (emscripten's C library has no Johab iconv).
#
#   web/build.sh NATIVE SITE [WORK]     (WORK: the emscripten build, default NATIVE/web-build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "$1" && pwd)
mkdir -p "$2"
site=$(cd "$2" && pwd)
work=${3:-$native/web-build}
# Debian's emscripten runs its own tools with the system's node, which finds their modules
# only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --build "$native" --target kstable
emcmake cmake -S "$root/web" -B "$work" -DCMAKE_BUILD_TYPE=Release \
  -DQM_KSTABLE_GENERATOR="$native/kstable" -DQM_SITE="$site" >/dev/null
cmake --build "$work" -j"${JOBS:-$(nproc)}"
