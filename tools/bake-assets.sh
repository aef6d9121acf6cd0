#!/usr/bin/env bash
# Regenerates every baked file of resources/ (pictures, atlases, fonts, sounds) from assets/,
# the manifest assets/manifest.txt, the pictures' boxes assets/layout.txt, their GL formats assets/formats.txt, the contact sheet docs/contact-sheet.png and the desktop
# package's icons (platform/desktop/package/icons).
# The data tables (resources/*Type.plist, CarrotGenerateRule.plist) are read, not written.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 tools/art/bake.py "$tmp/res" --manifest "$tmp/manifest.txt" --jobs "${BAKE_JOBS:-2}" \
  --icons "$tmp/icons" --layout "$tmp/layout.txt" --formats "$tmp/formats.txt"
/usr/bin/python3 tools/art/sync.py "$tmp/res" resources
/usr/bin/python3 tools/art/sync.py "$tmp/icons" platform/desktop/package/icons
cp "$tmp/manifest.txt" assets/manifest.txt
cp "$tmp/layout.txt" assets/layout.txt
cp "$tmp/formats.txt" assets/formats.txt
/usr/bin/python3 tools/contact-sheet.py resources docs/contact-sheet.png
/usr/bin/python3 tools/check-manifest.py resources assets/manifest.txt
