#!/usr/bin/env bash
# ./fuzz's coverage column over a report in llvm-cov's layout: functions in
# anonymous namespaces and static ones (named with their file) are counted,
# and those never entered are named. Usage: fuzz_coverage_test.sh ROOT
set -uo pipefail
root=$1
report='File '"'"'/src/planar/line.cpp'"'"':
Name                                                  Regions    Miss   Cover     Lines    Miss   Cover  Branches    Miss   Cover
-------------------------------------------------------------------------------------------------------------------------------------
pLine(int, int, int, int, unsigned char)                   12       0 100.00%        30       0 100.00%        10       0 100.00%
line.cpp:(anonymous namespace)::stepLeft(int&, int)          4       4   0.00%         6       6   0.00%         2       2   0.00%
(anonymous namespace)::above0(int)                          2       0 100.00%         3       0 100.00%         2       1  50.00%
line.cpp:pCircleWalk(int, int, int)                         3       3   0.00%         5       5   0.00%         0       0   0.00%
somethingElse()                                             1       1   0.00%         1       1   0.00%         0       0   0.00%
-------------------------------------------------------------------------------------------------------------------------------------
TOTAL                                                      22       8  63.64%        45      12  73.33%        14       4  71.43%'
want='2/4 functions, 33/44 lines, 11/14 branches; not reached: stepLeft pCircleWalk'
got=$(printf '%s\n' "$report" | awk -v own='^line\.cpp (pLine\(|pCircleWalk|.*(stepLeft|above0))' \
    -f "$root/scripts/fuzz-coverage.awk")
if [ "$got" != "$want" ]; then
    echo "FAIL: got  '$got'" >&2
    echo "      want '$want'" >&2
    exit 1
fi
echo "ok"
