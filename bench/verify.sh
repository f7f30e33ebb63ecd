#!/usr/bin/env bash
# Measures the board's replay verification, every figure beside its yardstick in the same run:
#  1. one verification of a 3-minute battle (zelvoria-verify, a whole process) beside the runner's
#     own `autoplay 180` of the same battle (zelvoria-sim, a whole process), with farm-bench;
#     verifications per second per core = 1 / the verifier's CPU seconds;
#  2. the board's POST rate with wrk, scores with that battle's replay (--verify require) beside
#     plain scores (--verify off), the same server otherwise.
#
#   bench/verify.sh [BUILD_DIR]        (default build-release, configured and built if needed)
#   DURATION=10s CONNECTIONS=8 VERIFY_THREADS=4 bench/verify.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-8}
wrk_threads=$(( connections < 2 ? 1 : 2 ))
verify_threads=${VERIFY_THREADS:-4}
for tool in wrk farm-bench python3 curl; do
  command -v "$tool" > /dev/null || { echo "bench/verify.sh: $tool missing" >&2; exit 1; }
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$build" --target zelvoria-server zelvoria-verify zelvoria-sim > /dev/null
sim=$build/host/sim/zelvoria-sim
verify=$build/host/sim/zelvoria-verify
server_bin=$build/server/zelvoria-server

work=$(mktemp -d /tmp/zelvoria_verify_bench_XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The 3-minute battle as a player sends it (the autoplayer's throws as touches), then lost.
python3 "$root/bench/autoplay_replay.py" "$sim" 180 > "$work/battle.sim"
python3 "$root/bench/autoplay_replay.py" "$sim" 180 --lose > "$work/lost.sim"
printf 'window 640 1280\nclock 1767225600\nscene battle 0 9\nautoplay 180\n' > "$work/autoplay180.sim"
verdict=$("$verify" < "$work/lost.sim")
echo "the lost battle's replay ($(wc -c < "$work/lost.sim") bytes): $verdict"
score=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["score"])' "$verdict")
combo=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["combo"])' "$verdict")

echo "== one verification of a 3-minute battle (A) beside the runner's autoplay 180 (B)"
farm-bench -n 15 --vs "$sim --quiet $work/autoplay180.sim" -- sh -c "exec $verify < $work/battle.sim"

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
serve() {  # MODE PORT
  "$server_bin" --port "$2" --db "$work/$1.sqlite" --rate-limit 0 --verify "$1" --verifier "$verify" \
    --verify-threads "$verify_threads" --verify-queue 1024 > "$work/$1.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$2/zelvo/unixtime.php" && return 0; sleep 0.05; done
  echo "bench/verify.sh: the server did not start" >&2; exit 1
}

port=$(free_port)
serve require "$port"
echo "== POST /ranking with the replay, --verify require, $verify_threads verifier threads, $connections connections"
REPLAY=$work/lost.sim SCORE=$score COMBO=$combo wrk -t"$wrk_threads" -c"$connections" -d"$duration" --timeout 30s \
  -s "$root/bench/ranking_post_replay.lua" "http://127.0.0.1:$port/ranking"
curl -s "http://127.0.0.1:$port/ranking?chara=0&limit=1"; echo

port=$(free_port)
serve off "$port"
echo "== POST /ranking, plain scores, --verify off, $connections connections"
wrk -t"$wrk_threads" -c"$connections" -d"$duration" -s "$root/bench/ranking_post.lua" "http://127.0.0.1:$port/ranking"
