#!/usr/bin/env bash
# The virtual-display runner ends with its command's status, also when xvfb-run itself fails
# after the command ran (a stand-in xvfb-run that runs the command and exits 5).
set -u
runner="$(cd "$(dirname "$0")" && pwd)/xvfb-run-status.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/xvfb-run" <<'SCRIPT'
#!/usr/bin/env bash
while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do [ "$1" = -s ] && shift; shift; done
"$@"
exit 5
SCRIPT
chmod +x "$work/xvfb-run"
failures=0
for wanted in 0 1 3; do
  PATH="$work:$PATH" "$runner" -a -s "-screen 0 64x64x24" -- sh -c "exit $wanted"
  got=$?
  if [ "$got" -ne "$wanted" ]; then
    echo "FAIL: a command ending with $wanted gave $got"
    failures=$((failures + 1))
  fi
done
# Without the command running at all, xvfb-run's own status stands.
printf '#!/bin/sh\nexit 7\n' >"$work/xvfb-run"
PATH="$work:$PATH" "$runner" -a -- true
got=$?
[ "$got" -eq 7 ] || { echo "FAIL: xvfb-run's own failure gave $got"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "xvfb-run status: all cases pass"
exit "$failures"
