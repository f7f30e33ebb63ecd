#!/bin/sh
# Runs screenshot scripts through two runners and compares every PNG byte for byte.
# usage: bench/shot_compare.sh NEW_SIM BASELINE_SIM ASSET_DIR [SCRIPT.sim ...]
# Without scripts: bench/scripts/shots.sim and the e2e scripts that take shots.
set -eu
new=$1; old=$2; assets=$3; shift 3
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
  set -- "$here/scripts/shots.sim" "$here/../tests/e2e/shot.sim" "$here/../tests/e2e/battle_play.sim" \
    "$here/../tests/e2e/shop_screens_1280.sim" "$here/../tests/e2e/shop_screens_960.sim"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0; count=0
for script in "$@"; do
  name=$(basename "$script" .sim)
  mkdir -p "$work/new/$name" "$work/old/$name"
  (cd "$work/new/$name" && "$new" --assets "$assets" --quiet "$script" > out.json 2> err.txt) || true
  (cd "$work/old/$name" && "$old" --assets "$assets" --quiet "$script" > out.json 2> err.txt) || true
  for png in "$work/old/$name"/*.png; do
    [ -e "$png" ] || continue
    count=$((count + 1))
    if ! cmp -s "$png" "$work/new/$name/$(basename "$png")"; then
      echo "DIFFERENT: $name/$(basename "$png")"; status=1
    fi
  done
  if ! cmp -s "$work/old/$name/out.json" "$work/new/$name/out.json"; then
    echo "DIFFERENT output: $name"; status=1
  fi
done
echo "$count pictures compared, $( [ $status -eq 0 ] && echo all identical || echo some differ)"
exit $status
