#!/usr/bin/env bash
# Runs each case of a table through zelvoria-sim as a one-line script on standard input and
# checks that it fails as a script error (exit status 2) printing exactly the expected line.
#   run_cases.sh SIM WORKDIR TABLE
# A case is a line "SCRIPT LINE => EXPECTED OUTPUT"; blank lines and lines starting with # are
# skipped.
set -u
sim=$1
workdir=$2
table=$3

rm -rf "$workdir"
mkdir -p "$workdir"
cd "$workdir" || exit 1

failed=0
count=0
while IFS= read -r entry || [ -n "$entry" ]; do
    [[ -z $entry || $entry == '#'* ]] && continue
    if [[ $entry != *' => '* ]]; then
        echo "malformed case (no ' => '): $entry"
        failed=1
        continue
    fi
    script=${entry%% => *}
    want=${entry#* => }
    got=$(printf '%s\n' "$script" | "$sim" - 2>stderr.out)
    status=$?
    count=$((count + 1))
    if [ "$got" != "$want" ] || [ "$status" -ne 2 ]; then
        echo "case: $script"
        echo "  expected (status 2): $want"
        echo "  got (status $status): $got"
        failed=1
    fi
done <"$table"
[ "$count" -gt 0 ] || { echo "no cases in $table"; exit 1; }
exit $failed
