#!/usr/bin/env bash
# Runs end-to-end scripts through zelvoria-sim in one fresh work folder, in order, and compares
# each script's standard output with its NAME.expected beside it, line for line.
#   run_sim.sh SIM WORKDIR SCRIPT.sim [SCRIPT.sim ...]
# The exit status expected is 2 when the expected output ends with an {"error": ...} line, else 0.
# A script whose first line is "#! ARGS" is run with those extra arguments (e.g. --store s.db,
# relative to the work folder). Every {"shot": FILE, "w": W, "h": H} printed must name a PNG of
# W x H pixels. With ZELVORIA_E2E_UPDATE=1 the outputs are written to the .expected files instead.
set -u
sim=$1
workdir=$2
shift 2

rm -rf "$workdir"
mkdir -p "$workdir"
cd "$workdir" || exit 1

# Width and height from a PNG's header, or nothing when the file is not a PNG.
png_size() {
    local bytes
    bytes=$(od -An -tx1 -N24 "$1" 2>/dev/null | tr -d ' \n')
    [ "${bytes:0:16}" = "89504e470d0a1a0a" ] || return 1
    echo "$((16#${bytes:32:8})) $((16#${bytes:40:8}))"
}

failed=0
for script in "$@"; do
    name=$(basename "$script" .sim)
    expected="${script%.sim}.expected"
    args=()
    first=$(head -n 1 "$script")
    if [[ $first == '#!'* ]]; then
        read -r -a args <<<"${first#\#!}"
    fi
    "$sim" "${args[@]}" "$script" >"$name.out" 2>"$name.err"
    status=$?

    if [ "${ZELVORIA_E2E_UPDATE:-}" = 1 ]; then
        cp "$name.out" "$expected"
        echo "$name: wrote $expected (exit status $status)"
        continue
    fi
    if [ ! -f "$expected" ]; then
        echo "$name: no $expected; run with ZELVORIA_E2E_UPDATE=1 to write it from this output:"
        cat "$name.out"
        failed=1
        continue
    fi
    want=0
    if tail -n 1 "$expected" | grep -q '^{"error":'; then
        want=2
    fi
    if ! diff -u "$expected" "$name.out" >"$name.diff"; then
        echo "$name: the output differs from $expected:"
        cat "$name.diff"
        failed=1
    fi
    if [ "$status" -ne "$want" ]; then
        echo "$name: exit status $status, expected $want"
        failed=1
    fi
    while read -r file w h; do
        if ! size=$(png_size "$file"); then
            echo "$name: $file is not a PNG"
            failed=1
        elif [ "$size" != "$w $h" ]; then
            echo "$name: $file is $size pixels, the runner said $w $h"
            failed=1
        fi
    done < <(sed -n 's/^{"shot":"\([^"]*\)","w":\([0-9]*\),"h":\([0-9]*\)}$/\1 \2 \3/p' "$name.out")
    if [ "$failed" -ne 0 ] && [ -s "$name.err" ]; then
        echo "$name: standard error:"
        cat "$name.err"
    fi
done
exit $failed
