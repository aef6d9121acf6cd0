#!/usr/bin/env bash
# Builds the web host's libraries (FreeType, pugixml; stb's image headers) for WebAssembly from Debian's source
# packages into build/web-deps/prefix. Nothing comes from anywhere but the Debian archive:
# emscripten's own ports would download at build time, so they are never used.
# Run as root or with sudo available (a deb-src line may have to be added first).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
prefix="$deps/prefix"
stamp="$prefix/.built-v2"
[ -f "$stamp" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get source needs a deb-src line for the suite the machine runs (bookworm).
if ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "web-deps: adding the Debian source archive (deb-src) for the installed suite"
  . /etc/os-release
  suite="${VERSION_CODENAME:-bookworm}"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$suite" "$suite" | $sudo tee /etc/apt/sources.list.d/carrotfield-deb-src.sources >/dev/null
  $sudo apt-get update -qq
fi

# emscripten's JS tools load acorn and friends from Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

mkdir -p "$deps/src" "$prefix"
fetch() {  # the unpacked source folder of Debian source package $1
  local pkg="$1" dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$deps/src" && apt-get source -qq "$pkg" >"$deps/apt-source-$pkg.log" 2>&1) ||
    { cat "$deps/apt-source-$pkg.log" >&2; exit 1; }
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "web-deps: apt-get source $pkg gave no folder" >&2; exit 1; }
  echo "$dir"
}
build() {  # $1 source folder, $2 build folder name, the rest CMake options
  local src="$1" name="$2"
  shift 2
  local log="$deps/build-$name.log"
  {
    emcmake cmake -S "$src" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$deps/build-$name" -j "${CF_JOBS:-6}" &&
      cmake --install "$deps/build-$name"
  } >"$log" 2>&1 || { cat "$log" >&2; echo "web-deps: building $name failed" >&2; exit 1; }
}

echo "web-deps: building FreeType and pugixml for WebAssembly, stb's headers (first run only)"
freetype=$(fetch freetype)
# Only the font formats the game ships (TrueType/OpenType) need FreeType's core; none of its
# optional system libraries exist for wasm.
build "$freetype" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
pugixml=$(fetch pugixml)
build "$pugixml" pugixml -DPUGIXML_BUILD_TESTS=OFF
stb=$(fetch libstb)
mkdir -p "$prefix/include/stb"
cp "$stb/stb_image.h" "$stb/stb_image_write.h" "$prefix/include/stb/"
touch "$stamp"
echo "web-deps: done ($prefix)"
