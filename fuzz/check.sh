#!/usr/bin/env bash
# Builds the fuzz targets as fuzz/README.md says and runs each for a short while, side by side,
# from a copy of its seed corpus, so that neither the build nor the targets can break
# unnoticed. Any crash, leak, timeout or sanitizer report fails; the input that caused it is
# kept in build/fuzz/artifacts/. FUZZ_SECONDS sets the time per target (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCF_FUZZ=ON -DCF_BENCH=OFF >/dev/null
cmake --build "$build" --target plist_fuzzer settings_fuzzer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

fuzz() {
  local name=$1
  shift
  mkdir "$work/$name"
  cp fuzz/corpus/"$name"/* "$work/$name/"
  "$build/fuzz/${name}_fuzzer" "$work/$name" "$@" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$name-" >"$work/$name.log" 2>&1
}

fuzz plist -dict=fuzz/plist.dict -max_len=4096 &
plist=$!
fuzz settings -max_len=4096 &
settings=$!
failed=0
for name in plist settings; do
  pid=$plist
  [ $name = settings ] && pid=$settings
  if wait "$pid"; then
    echo "   ${name}_fuzzer: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/$name.log" || echo done)"
  else
    echo "${name}_fuzzer failed:"
    tail -n 40 "$work/$name.log"
    failed=1
  fi
done
exit $failed
