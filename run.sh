#!/usr/bin/env bash
# Builds the game if needed (release, only what playing needs) and plays it. Extra arguments go
# to the game (see README); relative paths in them are taken from this folder. Everything this
# script says goes to standard error: standard output is the game's alone (the automation
# driver's answers). The game checks its command line first, then whether it has a display.
# CARROTFIELD_PRESET names another build preset (e.g. debug) to run instead of release.
# ./run.sh --package instead makes the desktop package (.deb) from the release build and
# prints its path, the one line on standard output.
# --web [--port N] builds the browser's version instead and serves it on http://127.0.0.1:N/
# (8080 by default) until Ctrl-C (docs/web.md).
set -euo pipefail
cd "$(dirname "$0")"
web=0
port=8080
for ((i = 1; i <= $#; i++)); do
  arg="${!i}"
  case "$arg" in
    --web) web=1 ;;
    --port=*) port="${arg#--port=}" ;;
    --port) next=$((i + 1)); port="${!next:-}" ;;
  esac
done
if [ "$web" -eq 1 ]; then
  case "$port" in
    '' | *[!0-9]*) echo "run.sh: --port needs a port number, 1 to 65535" >&2; exit 2 ;;
  esac
  if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "run.sh: --port needs a port number, 1 to 65535" >&2
    exit 2
  fi
  tools/install-deps.sh >&2
  tools/web-deps.sh >&2
  cmake --preset web >/dev/null
  echo "run.sh: building the web version..." >&2
  set +e
  cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)" 2>&1 |
    grep --line-buffered -vE '^ninja: no work to do' | sed -u 's/^/  /' >&2
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || { echo "run.sh: the build failed (see above)" >&2; exit 1; }
  exec /usr/bin/python3 tools/web-serve.py --port "$port" --root build/web/site
fi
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
