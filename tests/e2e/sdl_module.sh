#!/usr/bin/env bash
# The runner opens its SDL module only when it first draws: a copy of the runner without the
# module beside it still launches and answers queries, fails a shot with a message that names the
# module, and takes the shot once the module is put beside it.
# usage: sdl_module.sh ZELVORIA_SIM MODULE
set -u
sim=$1; module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sim" "$work/zelvoria-sim"
cd "$work"
fail() { echo "sdl_module: $*" >&2; exit 1; }

printf 'launch\nstate\n' | ./zelvoria-sim - > state.json 2> state.err || fail "launch and state failed: $(cat state.err)"
grep -q '^{"state":' state.json || fail "no state line: $(cat state.json)"

printf 'launch\nshot a.png\n' | ./zelvoria-sim - > shot.json 2> shot.err
status=$?
[ "$status" -eq 1 ] || fail "a shot without the module exited with $status"
grep -q 'libzelvoria-sdl.so' shot.err || fail "the failure does not name the module: $(cat shot.err)"
[ ! -e a.png ] || fail "a shot without the module wrote a file"

cp "$module" "$work/"
printf 'launch\nshot b.png\n' | ./zelvoria-sim --quiet - > shot.json || fail "a shot with the module failed"
grep -q '^{"shot":"b.png","w":640,"h":1280}$' shot.json || fail "unexpected shot line: $(cat shot.json)"
[ -s b.png ] || fail "the shot wrote no file"
