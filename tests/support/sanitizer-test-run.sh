#!/usr/bin/env bash
# Runs one sanitizer-built test command. LeakSanitizer's own tracer now and then crashes at
# process exit ("Tracer caught signal 11") after every test in the process has passed; then no
# leak check ran at all, so the command runs again (twice at most). Any other failure — a
# failed test, a leak, a sanitizer report — is final at once.
set -u
for attempt in 1 2 3; do
  output=$("$@" 2>&1)
  status=$?
  printf '%s\n' "$output"
  [ "$status" -eq 0 ] && exit 0
  if ! grep -q "Tracer caught signal" <<<"$output" ||
    grep -q -e "ERROR: LeakSanitizer: detected" -e "ERROR: AddressSanitizer" \
      -e "runtime error:" -e "\[  FAILED  \]" <<<"$output"; then
    exit "$status"
  fi
  [ "$attempt" -lt 3 ] && echo "-- the leak checker's tracer crashed at exit; running again" >&2
done
exit "$status"
