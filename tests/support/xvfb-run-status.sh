#!/usr/bin/env bash
# usage: xvfb-run-status.sh [XVFB-RUN OPTIONS...] -- COMMAND [ARGS...]
# Runs COMMAND under a virtual display (xvfb-run) and ends with COMMAND's own status. xvfb-run's
# clean-up of its temporary folder has now and then failed under load, turning a command that
# passed into status 5; the command's status is what a test is about.
set -u
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift
status_file=$(mktemp)
trap 'rm -f "$status_file"' EXIT
xvfb-run "${options[@]}" sh -c '"$@"; echo $? >"$0"' "$status_file" "$@"
xvfb_status=$?
if [ -s "$status_file" ]; then
  exit "$(cat "$status_file")"
fi
exit "$xvfb_status"
