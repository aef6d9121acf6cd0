#!/usr/bin/env bash
# Builds the game if needed and plays it. Extra arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
exec build/release/platform/carrotfield "$@"
