#!/usr/bin/env bash
# The leak check's suppressions hide the system libraries' leaks and none of
# ours. The canary program, run with the test command's sanitizer settings,
# uses those libraries and loses one block of 4242 bytes: it must fail, with
# that block as the only leak reported, found in the canary's own function.
set -uo pipefail
canary=${1:?usage: test_leakSuppressions.sh <leak canary>}
source "$(dirname "$0")/../../scripts/lib.sh"
sanitizer_environment
output=$("$canary" 2>&1)
status=$?
failures=0
expect() {
  if ! grep -qE "$2" <<<"$output"; then
    echo "FAIL: $1"
    failures=$((failures + 1))
  fi
}
[ "$status" -ne 0 ] || { echo "FAIL: the canary ended with 0, its leak unreported"; failures=$((failures + 1)); }
expect "the canary's own work passed" '^\[  PASSED  \] 1 test'
expect "its lost block is reported" 'Direct leak of 4242 byte\(s\) in 1 object\(s\) allocated from'
expect "in its own function" 'in .*loseOneBlock'
expect "and it is the only leak" 'SUMMARY: AddressSanitizer: 4242 byte\(s\) leaked in 1 allocation\(s\)'
if [ "$failures" -ne 0 ]; then
  echo "--- the canary's output (exit $status):"
  echo "$output"
  exit 1
fi
echo "the suppressions hid the libraries' leaks and reported the canary's"
