#!/usr/bin/env bash
# Runs the layer check on a fixture tree and compares its answer with the fixture's own:
#   expect-check.sh CHECK FIXTURE EXIT-CODE
# FIXTURE holds the tree, its exception list layers.txt and expected.txt, the FILE:LINE of
# every fault the check must name (one a line; none for a clean tree). The names must match
# exactly: a missed fault and a fault named where there is none both fail (a note on an
# unused exception names its list line too, so a clean fixture also uses every exception).
set -uo pipefail
check=$1 fixture=$2 want=$3
cd "$fixture" || exit 2
out=$(bash "$check" . layers.txt 2>&1)
rc=$?
printf '%s\n' "$out"
got=$(printf '%s\n' "$out" | grep -oE '^[^: ]+:[0-9]+:' | sed 's/:$//' | LC_ALL=C sort)
expected=$(grep -vE '^[[:space:]]*(#|$)' expected.txt | LC_ALL=C sort)
status=0
if [ "$rc" != "$want" ]; then
  echo "FAIL: the check exited with $rc, expected $want"
  status=1
fi
if [ "$got" != "$expected" ]; then
  echo "FAIL: faults named differ from expected.txt (< expected, > named):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got")
  status=1
fi
exit $status
