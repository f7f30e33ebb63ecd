#!/usr/bin/env bash
# Compiles the math digest and our math with emscripten and runs it under node.
#   run.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
mkdir -p "$work"
# Emscripten's optimizer needs Debian's acorn, which lives outside node's own search path;
# without it the digest is built unoptimised, which must give the same bits all the same.
acorn=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
level=-O0
if [ -n "$acorn" ]; then
    NODE_PATH=$(dirname "$(dirname "$acorn")")
    export NODE_PATH
    level=-O2
fi
em++ -std=c++20 "$level" -ffp-contract=off -sENVIRONMENT=node -I"$source_dir" \
    "$source_dir/tests/math_wasm/math_digest_main.cpp" "$source_dir/engine/core/GameMath.cpp" -o "$work/math_digest.js"
# Emscripten 3.1.6 loads its .wasm with fetch when there is one, which node's cannot do for a file.
node --no-experimental-fetch "$work/math_digest.js"
