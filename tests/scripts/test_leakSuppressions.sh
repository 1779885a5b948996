#!/usr/bin/env bash
# The leak check's suppressions hide the system libraries' leaks and none of
# ours. The canary program, run with the test command's sanitizer settings,
# uses those libraries and loses one block of 4242 bytes: it must fail, with
# that block as the only leak reported, found in the canary's own function.
# It runs as the tests run, and again as on a desktop with a display but no
# session bus (an X server of its own, when one is installed), where the bus
# library that SDL opens loses a buffer of its own.
set -uo pipefail
canary=${1:?usage: test_leakSuppressions.sh <leak canary>}
source "$(dirname "$0")/../../scripts/lib.sh"
sanitizer_environment
failures=0

check_canary() {
  local where=$1 output status before=$failures
  shift
  output=$("$@" "$canary" 2>&1)
  status=$?
  expect() {
    if ! grep -qE "$2" <<<"$output"; then
      echo "FAIL ($where): $1"
      failures=$((failures + 1))
    fi
  }
  [ "$status" -ne 0 ] || { echo "FAIL ($where): the canary ended with 0, its leak unreported"; failures=$((failures + 1)); }
  expect "the canary's own work passed" '^\[  PASSED  \] 1 test'
  expect "its lost block is reported" 'Direct leak of 4242 byte\(s\) in 1 object\(s\) allocated from'
  expect "in its own function" 'in .*loseOneBlock'
  expect "and it is the only leak" 'SUMMARY: AddressSanitizer: 4242 byte\(s\) leaked in 1 allocation\(s\)'
  if [ "$failures" -ne "$before" ]; then
    echo "--- the canary's output ($where, exit $status):"
    echo "$output"
  fi
}

check_canary "as the tests run" env
if command -v Xvfb >/dev/null; then
  work=$(mktemp -d)
  Xvfb -displayfd 1 -nolisten tcp -screen 0 640x480x24 >"$work/display" 2>"$work/server.log" &
  server=$!
  trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ -s "$work/display" ]; then
    check_canary "on a display with no session bus" env -u DBUS_SESSION_BUS_ADDRESS -u SDL_VIDEODRIVER \
      DISPLAY=":$(head -1 "$work/display")"
  else
    echo "FAIL: Xvfb gave no display: $(cat "$work/server.log")"
    failures=$((failures + 1))
  fi
else
  echo "no X server (Xvfb) installed: the canary is not run on a display"
fi
[ "$failures" -eq 0 ] || exit 1
echo "the suppressions hid the libraries' leaks and reported the canary's"
