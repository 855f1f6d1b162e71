#!/usr/bin/env bash
# The reference cannot rot: Doxygen runs the docs target's configuration
# into a directory of its own with every warning an error, so a routine, a
# member or a constant added to a header of the reference without its ///
# comment fails. Doxygen says nothing of the routines of a header that has no
# file comment, so each header must open with one (/// \file).
# Usage: reference_test.sh DOXYFILE HEADER...
set -uo pipefail
doxyfile=$1
shift
fail=0
for h in "$@"; do
    grep -q '^/// \\file$' "$h" || { echo "FAIL: $h has no /// \\file comment" >&2; fail=1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Later settings win; the log keeps warnings apart from Doxygen's own chatter.
{ cat "$doxyfile"
  echo "OUTPUT_DIRECTORY = $out"
  echo "WARN_AS_ERROR = FAIL_ON_WARNINGS"
  echo "WARN_LOGFILE = $out/warnings"
  echo "QUIET = YES"
} | doxygen - >"$out/log" 2>&1
status=$?
if [ -s "$out/warnings" ]; then
    echo "FAIL: Doxygen warns:" >&2
    cat "$out/warnings" >&2
    fail=1
elif [ $status -ne 0 ]; then
    echo "FAIL: Doxygen ended with status $status" >&2
    cat "$out/log" >&2
    fail=1
fi
[ -s "$out/html/index.html" ] || { echo "FAIL: no html/index.html" >&2; fail=1; }
[ $fail -eq 0 ] && echo "ok: every routine of the $# headers is documented"
exit $fail
