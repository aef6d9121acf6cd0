#!/usr/bin/env bash
# Builds the game if needed (release, only what playing needs) and plays it. Extra arguments go
# to the game (see README); relative paths in them are taken from this folder.
set -euo pipefail
cd "$(dirname "$0")"
headless=0
for arg in "$@"; do
  case "$arg" in
    --headless|--dump-plist|--dump-plist=*|--help|--version) headless=1 ;;
  esac
done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "  Play in a desktop session, or under a virtual one: xvfb-run -a ./run.sh" >&2
  echo "  Or run headless: ./run.sh --headless --script FILE (docs/automation.md)" >&2
  exit 1
fi
tools/install-deps.sh
if [ ! -f build/release/build.ninja ] && [ ! -f build/release/Makefile ]; then
  echo "run.sh: configuring the release build (first run only)..."
fi
cmake --preset release >/dev/null
echo "run.sh: building the game (release)..."
set +e
cmake --build --preset release --target carrotfield -j "$(nproc 2>/dev/null || echo 2)" 2>&1 |
  grep --line-buffered -vE '^ninja: no work to do' | sed -u 's/^/  /'
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "run.sh: the build failed (see above)" >&2; exit 1; }
exec build/release/platform/carrotfield "$@"
