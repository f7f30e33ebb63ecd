#!/bin/sh
# Runs screenshot scripts through two runners and compares every PNG's pixels and every output line.
# usage: bench/shot_compare.sh NEW_SIM BASELINE_SIM ASSET_DIR [SCRIPT.sim ...]
# Without scripts: bench/scripts/shots.sim and the e2e scripts that take shots.
# The pixels are read with bench/picture_pixels from NEW_SIM's build tree (or $PICTURE_PIXELS):
# the runner writes its shots with a faster PNG encoding than its baseline did, so the files'
# bytes may differ; how many are also identical byte for byte is told at the end.
set -eu
# Made absolute: each script runs in a folder of its own.
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
new=$(absolute "$1"); old=$(absolute "$2"); assets=$(cd "$3" && pwd); shift 3
here=$(cd "$(dirname "$0")" && pwd)
pixels=${PICTURE_PIXELS:-$(dirname "$new")/../../bench/picture_pixels}
[ -x "$pixels" ] || { echo "no picture_pixels at $pixels (set PICTURE_PIXELS)" >&2; exit 2; }
if [ $# -eq 0 ]; then
  set -- "$here/scripts/shots.sim" "$here/../tests/e2e/shot.sim" "$here/../tests/e2e/battle_play.sim" \
    "$here/../tests/e2e/shop_screens_1280.sim" "$here/../tests/e2e/shop_screens_960.sim"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0; count=0; sameBytes=0
for script in "$@"; do
  name=$(basename "$script" .sim)
  mkdir -p "$work/new/$name" "$work/old/$name"
  (cd "$work/new/$name" && "$new" --assets "$assets" --quiet "$script" > out.json 2> err.txt) || true
  (cd "$work/old/$name" && "$old" --assets "$assets" --quiet "$script" > out.json 2> err.txt) || true
  for png in "$work/old/$name"/*.png; do
    [ -e "$png" ] || continue
    count=$((count + 1))
    other="$work/new/$name/$(basename "$png")"
    if cmp -s "$png" "$other"; then
      sameBytes=$((sameBytes + 1))
    elif ! [ -e "$other" ] || ! "$pixels" "$png" > "$work/a.rgba" || ! "$pixels" "$other" > "$work/b.rgba" ||
      ! cmp -s "$work/a.rgba" "$work/b.rgba"; then
      echo "DIFFERENT: $name/$(basename "$png")"; status=1
    fi
  done
  if ! cmp -s "$work/old/$name/out.json" "$work/new/$name/out.json"; then
    echo "DIFFERENT output: $name"; status=1
  fi
done
echo "$count pictures compared, $( [ $status -eq 0 ] && echo all identical in pixels || echo some differ)" \
  "($sameBytes identical byte for byte)"
exit $status
