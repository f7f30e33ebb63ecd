#!/usr/bin/env bash
# Durable submissions at the disk's limit: POST /ranking with a fresh player every request
# (bench/ranking_post.lua) at 64 connections, on a fresh board and on boards of 10k, 100k and 1M
# stored players, beside the disk's own limits measured in the same run (bench/commit_loops: a bare
# fdatasync loop, bare SQLite loops of 1 and 64 rows a commit with synchronous=FULL). With a
# baseline build, each case runs on both in turn, the order alternating from round to round. Every
# run counts the rows it wrote in the file and prints them beside wrk's requests.
#
#   bench/ranking_durable.sh BUILD_DIR [BASELINE_BUILD_DIR]
#   ROUNDS=3 DURATION=10s CONNECTIONS=64 STORED="0 10000 100000 1000000" bench/ranking_durable.sh ...
#   IDS="counted scattered"   the fresh players' ids: each wrk thread's counted upwards, or
#                             scattered over the stored ones as real random ids are
#   SERVER_CPUS=0-5 WRK_CPUS=8-11   the cores the server and wrk are pinned to (taskset)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/ranking_durable.sh BUILD_DIR [BASELINE_BUILD_DIR]}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
rounds=${ROUNDS:-3}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-64}
stored_sizes=${STORED:-0 10000 100000 1000000}
id_kinds=${IDS:-counted scattered}
server_cpus=${SERVER_CPUS:-0-5}
wrk_cpus=${WRK_CPUS:-8-11}
# shellcheck source=../scripts/deps.sh
source "$root/scripts/deps.sh"
zelvoria_install_deps
for tool in wrk sqlite3 curl python3 taskset; do
  command -v "$tool" > /dev/null || { echo "bench/ranking_durable.sh: $tool missing" >&2; exit 1; }
done
cmake --build "$build" --target zelvoria-server commit_loops > /dev/null
builds=("$build")
if [ -n "$baseline" ]; then
  cmake --build "$baseline" --target zelvoria-server > /dev/null
  builds+=("$baseline")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvoria_durable_XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2> /dev/null || true; fi
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
start_server() {  # SERVER_BIN DB
  port=$(free_port)
  # The wrk script posts bare scores: a server that verifies replays is told not to (an older
  # baseline has no such flag).
  local verify=()
  "$1" --help | grep -q -- '--verify MODE' && verify=(--verify off)
  taskset -c "$server_cpus" "$1" --port "$port" --db "$2" --rate-limit 0 "${verify[@]}" > "$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 600); do
    curl -s -o /dev/null "http://127.0.0.1:$port/zelvo/unixtime.php" && return 0
    sleep 0.05
  done
  echo "bench/ranking_durable.sh: the server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
}
stop_server() {
  kill "$server_pid"
  wait "$server_pid" 2> /dev/null || true
  server_pid=
}
rows_in() { sqlite3 "$1" "SELECT count(*) FROM ranking"; }

# A board of N players with random ids (as real clients' are) and spread scores, made once per size
# in the first layout, then brought up by each build's own server to its own layout (the board
# built from the rows; the rows in their key's tree, for a build that keeps them so) and copied
# for every run of that build: no run starts with its server rewriting the file.
rows_template() {  # N
  local file=$work/rows_$1.sqlite
  if [ ! -f "$file" ]; then
    sqlite3 "$file" > /dev/null << SQL
PRAGMA journal_mode=WAL;
CREATE TABLE ranking (player TEXT NOT NULL, chara INTEGER NOT NULL, name TEXT NOT NULL,
  score INTEGER NOT NULL, date TEXT NOT NULL, PRIMARY KEY (player, chara));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
INSERT INTO ranking SELECT lower(hex(randomblob(12))), i % 2, 'stored ' || (i % 1000),
  abs(random()) % 100000, '2026-12-0' || (1 + i % 9) || 'T00:00:00Z' FROM n;
PRAGMA wal_checkpoint(TRUNCATE);
SQL
  fi
  echo "$file"
}
template() {  # N BUILD_NAME BUILD_DIR
  local file=$work/stored_$1_$2.sqlite
  if [ ! -f "$file" ]; then
    cp "$(rows_template "$1")" "$file"
    start_server "$3/server/zelvoria-server" "$file"
    stop_server
    # Written back now, not by the kernel during the next measured run.
    sync "$file"
  fi
  echo "$file"
}

echo "# $(date -u +%FT%TZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); server on cores $server_cpus, wrk -t4 on $wrk_cpus"
echo "# new: $build${baseline:+; baseline: $baseline}"
printf '%-5s %-8s %-9s %8s %11s %9s %9s %10s %10s  %s\n' round build ids stored req/s p50 p99 requests "rows" errors
for round in $(seq "$rounds"); do
  "$build/bench/commit_loops" "$work" 3 1 64 | sed "s/^/# round $round: /"
  order=("${builds[@]}")
  if [ $((round % 2)) -eq 0 ] && [ ${#builds[@]} -eq 2 ]; then order=("${builds[1]}" "${builds[0]}"); fi
  for ids in $id_kinds; do
    for size in $stored_sizes; do
      for which in "${order[@]}"; do
        name=new
        [ "$which" = "$build" ] || name=baseline
        run=$work/run
        rm -rf "$run" && mkdir "$run"
        if [ "$size" -gt 0 ]; then
          cp "$(template "$size" "$name" "$which")" "$run/ranking.sqlite"
          # On the disk before the server starts, as a real server's file is: otherwise the first
          # sync of the file in the run writes the whole copy back.
          sync "$run/ranking.sqlite"
        fi
        start_server "$which/server/zelvoria-server" "$run/ranking.sqlite"
        before=$(rows_in "$run/ranking.sqlite")
        scattered=0
        [ "$ids" = scattered ] && scattered=1
        out=$(SCATTERED=$scattered taskset -c "$wrk_cpus" wrk -t4 -c"$connections" -d"$duration" --latency \
          -s "$root/bench/ranking_post.lua" "http://127.0.0.1:$port/ranking")
        stop_server
        written=$(($(rows_in "$run/ranking.sqlite") - before))
        printf '%-5s %-8s %-9s %8s %11s %9s %9s %10s %10s  %s\n' "$round" "$name" "$ids" "$size" \
          "$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")" "$(awk '$1 == "50%" {print $2}' <<< "$out")" \
          "$(awk '$1 == "99%" {print $2}' <<< "$out")" "$(awk '/requests in/ {print $1}' <<< "$out")" \
          "$written" "$(grep -E 'Non-2xx|Socket errors' <<< "$out" | tr -s ' ' | paste -sd ';' - || true)"
      done
    done
  done
done
