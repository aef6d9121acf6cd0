#!/usr/bin/env bash
# Builds the game if needed (release, only what playing needs) and plays it. Extra arguments go
# to the game (see README); relative paths in them are taken from this folder. Everything this
# script says goes to standard error: standard output is the game's alone (the automation
# driver's answers). The game checks its command line first, then whether it has a display.
# CARROTFIELD_PRESET names another build preset (e.g. debug) to run instead of release.
# ./run.sh --package instead makes the desktop package (.deb) from the release build and
# prints its path, the one line on standard output.
set -euo pipefail
cd "$(dirname "$0")"
preset="${CARROTFIELD_PRESET:-release}"
targets=(carrotfield)
package=0
if [ "${1:-}" = "--package" ] && [ $# -eq 1 ]; then
  package=1
  preset=release
  targets+=(desktop_files)
fi
tools/install-deps.sh >&2
if [ ! -f "build/$preset/build.ninja" ] && [ ! -f "build/$preset/Makefile" ]; then
  echo "run.sh: configuring the $preset build (first run only)..." >&2
  # The build itself configures again whenever the CMake files change.
  cmake --preset "$preset" >/dev/null
fi
echo "run.sh: building the game ($preset)..." >&2
set +e
cmake --build --preset "$preset" --target "${targets[@]}" -j "$(nproc 2>/dev/null || echo 2)" 2>&1 |
  grep --line-buffered -vE '^ninja: no work to do' | sed -u 's/^/  /' >&2
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "run.sh: the build failed (see above)" >&2; exit 1; }
if [ "$package" -eq 1 ]; then
  echo "run.sh: making the package..." >&2
  rm -f build/release/packages/carrotfield_*.deb
  if ! (cd build/release && cpack) 2>&1 | sed -u 's/^/  /' >&2; then
    echo "run.sh: cpack failed (see above)" >&2
    exit 1
  fi
  ls "$PWD"/build/release/packages/carrotfield_*.deb
  exit 0
fi
exec "build/$preset/platform/carrotfield" "$@"
