#!/usr/bin/env bash
# The sanitizer test runner re-runs only a command whose tracer crashed after passing tests.
set -u
runner="$(dirname "$0")/sanitizer-test-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fake NAME EXIT_CODE_FIRST_RUN LINE_FIRST_RUN: a command that fails once, then passes.
fake() {
  cat >"$work/$1" <<SCRIPT
#!/usr/bin/env bash
if [ ! -e "$work/$1.ran" ]; then touch "$work/$1.ran"; echo "$3"; exit $2; fi
echo "[  PASSED  ] 1 test."
SCRIPT
  chmod +x "$work/$1"
}

expect() { # WANTED_STATUS NAME
  "$runner" "$work/$2" >/dev/null 2>&1
  local got=$?
  if [ "$got" -ne "$1" ]; then
    echo "FAIL: $2 ended with $got, wanted $1"
    failures=$((failures + 1))
  fi
}

fake tracer 1 "Tracer caught signal 11: addr=0x18d0"
expect 0 tracer
fake leak 1 "Tracer caught signal 11 ... ERROR: LeakSanitizer: detected memory leaks"
expect 1 leak
fake failed 1 "[  FAILED  ] Suite.Case"
expect 1 failed
fake aborted 134 "ERROR: AddressSanitizer: heap-use-after-free"
expect 134 aborted
cat >"$work/always" <<'SCRIPT'
#!/usr/bin/env bash
echo "Tracer caught signal 11"; exit 1
SCRIPT
chmod +x "$work/always"
expect 1 always

[ "$failures" -eq 0 ] && echo "sanitizer test runner: all cases pass"
exit "$failures"
