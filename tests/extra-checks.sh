#!/usr/bin/env bash
# Checks that the committed resources are exactly what the bakers make from assets/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/check-assets.sh
