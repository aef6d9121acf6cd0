#!/usr/bin/env bash
# Regenerates every baked file of resources/ (pictures, atlases, fonts, sounds) from assets/,
# the manifest assets/manifest.txt and the contact sheet docs/contact-sheet.png.
# The data tables (resources/*Type.plist, CarrotGenerateRule.plist) are read, not written.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 tools/art/bake.py "$tmp/res" --manifest "$tmp/manifest.txt" --jobs "${BAKE_JOBS:-2}"
/usr/bin/python3 tools/art/sync.py "$tmp/res" resources
cp "$tmp/manifest.txt" assets/manifest.txt
/usr/bin/python3 tools/contact-sheet.py resources docs/contact-sheet.png
/usr/bin/python3 tools/check-manifest.py resources assets/manifest.txt
