#!/usr/bin/env bash
# Re-bakes resources/ into a temporary folder and fails unless every baked file, and the
# manifest and the desktop package's icons, are byte-identical to the committed ones (and no
# stale baked file is left).
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
start=$(date +%s)
/usr/bin/python3 tools/art/bake.py "$tmp/res" --manifest "$tmp/manifest.txt" --jobs "${BAKE_JOBS:-2}" \
  --icons "$tmp/icons" --layout "$tmp/layout.txt" --formats "$tmp/formats.txt"
status=0
/usr/bin/python3 tools/art/sync.py "$tmp/res" resources --check || status=1
/usr/bin/python3 tools/art/sync.py "$tmp/icons" platform/desktop/package/icons --check || status=1
for listing in manifest layout formats; do
  if ! cmp -s "$tmp/$listing.txt" "assets/$listing.txt"; then
    echo "assets/$listing.txt differs from a fresh bake"
    status=1
  fi
done
/usr/bin/python3 tools/check-manifest.py resources assets/manifest.txt || status=1
echo "check-assets: $(( $(date +%s) - start )) s"
exit $status
