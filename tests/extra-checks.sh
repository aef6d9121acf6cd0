#!/usr/bin/env bash
# Checks that the committed resources are exactly what the bakers make from assets/, and that
# every source folder includes only the folders it may.
set -euo pipefail
cd "$(dirname "$0")/.."
# The engine's folders include only downward, the game only the engine, the hosts both; the
# checker refuses a planted include the wrong way.
tools/check-include-order.py --self-test
tools/check-include-order.py
tools/check-assets.sh
