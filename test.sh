#!/usr/bin/env bash
# Builds and runs every test, in the normal and the sanitizer build, the fuzz targets for a
# short while, tests the desktop package made from the release build, then the web build in a
# headless browser. It reuses build/debug, build/asan-ubsan, build/fuzz, build/release and
# build/web when they exist (only what changed is rebuilt); --clean removes them first, for a
# build from scratch.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--clean" ]; then
  rm -rf build/debug build/asan-ubsan build/fuzz build/release build/web
fi
tools/install-deps.sh

echo "== format check"
git ls-files -- '*.h' '*.cpp' | grep -v '^third_party/' | xargs -r clang-format --dry-run --Werror

# Each phase ends with its wall time and the CPU time of everything it ran (bench/README.md).
phase_time() { TIMEFORMAT="   ($1: %0R s wall, %0U s user, %0S s sys)"; }

jobs=$(nproc 2>/dev/null || echo 2)

# The fuzz targets build with clang and run 30 s each beside the two suites (fuzz/check.sh);
# their result is waited for at the end.
fuzz_log=$(mktemp)
fuzz/check.sh >"$fuzz_log" 2>&1 &
fuzz_pid=$!
for preset in debug asan-ubsan; do
  echo "== $preset: configure and build"
  phase_time "$preset build"
  time {
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
  }
  echo "== $preset: test"
  # Under the sanitizers the software GL driver rasterises on the calling thread and keeps no
  # shader cache (whose writer is a thread too): the leak checker stops every thread at exit,
  # and its tracer crashed more often the more threads there were, until the scan that crashed
  # it was turned off (platform/SanitizerSuppressions.h). Fewer threads stay the safer ground.
  gl_threads=()
  [ "$preset" = asan-ubsan ] && gl_threads=(LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true)
  phase_time "$preset tests"
  time env "${gl_threads[@]}" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz targets: build and 30 s each"
if ! wait "$fuzz_pid"; then
  cat "$fuzz_log"
  rm -f "$fuzz_log"
  echo "The fuzz targets failed."
  exit 1
fi
grep '_fuzzer' "$fuzz_log" || true
rm -f "$fuzz_log"
# The desktop package from the release build of the game alone: made, unpacked, run,
# validated, installed and removed (tests/package/deb-test.sh).
echo "== package"
phase_time "package"
time tests/package/deb-test.sh
echo "== web: dependencies, build and browser tests"
phase_time "web"
time {
  tools/web-deps.sh
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  /usr/bin/python3 tests/web/web_tests.py --site build/web/site --native build/debug/platform/carrotfield
}
if [ -x tests/extra-checks.sh ]; then
  echo "== extra checks"
  phase_time "extra checks"
  time tests/extra-checks.sh
fi
echo "All tests passed."
