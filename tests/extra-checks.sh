#!/usr/bin/env bash
# Checks that the committed resources are exactly what the bakers make from assets/, and that
# every source folder includes only the folders it may.
set -euo pipefail
cd "$(dirname "$0")/.."
# The engine's folders include only downward, the game only the engine, the hosts both; the
# checker refuses a planted include the wrong way.
tools/check-include-order.py --self-test
tools/check-include-order.py
# The engine knows no product: the hosts name the data folder. Only the settings file's magic,
# which every stored file starts with, keeps the name.
if named=$(git grep -n -i 'carrot' -- engine/ ':!*.md' | grep -v '^engine/io/SettingsFormat.cpp:[0-9]*:constexpr std::string_view kMagic = "carrotfield-settings 1\\n";$'); then
  echo "The product's name in the engine (hosts pass it in platform/HostSetup.h):"
  echo "$named"
  exit 1
fi
tools/check-assets.sh
