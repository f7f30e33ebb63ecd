#!/usr/bin/env bash
# Measures zelvoria-server with wrk beside nginx on this machine: the two time endpoints, the
# ranking board (GET and POST) under load, and an ordinary request's time while slow and idle
# clients hold connections open. Every address is loopback; every run is bounded in time.
#
#   bench/server.sh [BUILD_DIR]      (default build-release, configured and built if needed)
#   DURATION=10s CONNECTIONS=64 THREADS=4 bench/server.sh
#   POSTGRES=1 bench/server.sh       also the boards in PostgreSQL: one server, then two on one
#                                    database (a server of its own, default settings, loopback)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-64}
threads=${THREADS:-4}

# shellcheck source=../scripts/deps.sh
source "$root/scripts/deps.sh"
zelvoria_install_deps
for tool in wrk nginx python3 curl; do
  command -v "$tool" > /dev/null || { command -v "/usr/sbin/$tool" > /dev/null || { echo "bench/server.sh: $tool missing" >&2; exit 1; }; }
done
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

if [ ! -x "$build/server/zelvoria-server" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$build" --target zelvoria-server > /dev/null
server_bin=$build/server/zelvoria-server

# Room for ten thousand idle clients and the server's end of each.
ulimit -n "$(ulimit -Hn)" 2> /dev/null || true
work=$(mktemp -d /tmp/zelvoria_bench_XXXXXX)
pids=()
pg_stop=()
pg_dir=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  if [ ${#pg_stop[@]} -gt 0 ]; then "${pg_stop[@]}" > /dev/null 2>&1 || true; fi
  rm -rf "$work" ${pg_dir:+"$pg_dir"}
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
wait_for() {
  for _ in $(seq 100); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done
  echo "bench/server.sh: nothing answers on $1" >&2; exit 1
}

ours=$(free_port)
"$server_bin" --port "$ours" --db "$work/ranking.sqlite" --rate-limit 0 --verify off > "$work/server.log" 2>&1 &
pids+=($!)
wait_for "http://127.0.0.1:$ours/zelvo/unixtime.php"
for i in $(seq 1 50); do
  curl -s -o /dev/null -d "{\"player\":\"seed$i\",\"name\":\"seed $i\",\"chara\":$((i % 2)),\"score\":$((i * 100))}" \
    "http://127.0.0.1:$ours/ranking"
done

# nginx with a configuration of its own, as many workers as our loops, answering fixed bodies.
theirs=$(free_port)
mkdir -p "$work/nginx"
cat > "$work/nginx/nginx.conf" << CONF
worker_processes $threads;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$theirs;
    default_type text/plain;
    location = /zelvo/unixtime.php { return 200 "1767225600"; }
    location = /zelvo/date.php { return 200 "20260101"; }
  }
}
CONF
"$nginx_bin" -c "$work/nginx/nginx.conf" -p "$work/nginx" 2> "$work/nginx/start.log" &
pids+=($!)
wait_for "http://127.0.0.1:$theirs/zelvo/unixtime.php"

results=()
run() {  # NAME CONNECTIONS URL [wrk args...]
  local name=$1 conns=$2 url=$3
  shift 3
  local out
  out=$(wrk -t"$threads" -c"$conns" -d"$duration" --latency "$@" "$url")
  local rps p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")
  p99=$(awk '$1 == "99%" {print $2}' <<< "$out")
  errors=$(grep -E "Non-2xx|Socket errors" <<< "$out" | tr -s ' ' | paste -sd ';' - || true)
  results+=("$(printf '%-34s %6s %12s %10s  %s' "$name" "$conns" "$rps" "$p99" "$errors")")
  echo "${results[-1]}"
}

echo "wrk -t$threads -d$duration --latency; $(nproc) cores"
printf '%-34s %6s %12s %10s\n' "target" "conns" "req/s" "p99"
run "zelvoria GET /zelvo/unixtime.php" "$connections" "http://127.0.0.1:$ours/zelvo/unixtime.php"
run "nginx    GET /zelvo/unixtime.php" "$connections" "http://127.0.0.1:$theirs/zelvo/unixtime.php"
run "zelvoria GET /zelvo/date.php" "$connections" "http://127.0.0.1:$ours/zelvo/date.php"
run "nginx    GET /zelvo/date.php" "$connections" "http://127.0.0.1:$theirs/zelvo/date.php"
run "zelvoria GET /ranking?chara=0" 100 "http://127.0.0.1:$ours/ranking?chara=0&limit=10"
run "zelvoria POST /ranking" 100 "http://127.0.0.1:$ours/ranking" -s "$root/bench/ranking_post.lua"
# The players' real ids are random: each fresh row then lands on a page of its own.
PLAYER_PREFIX=scattered SCATTERED=1 run "zelvoria POST /ranking, scattered ids" 100 \
  "http://127.0.0.1:$ours/ranking" -s "$root/bench/ranking_post.lua"

# The boards in PostgreSQL: a database of its own with its default settings (every commit waits for
# its fsync), one server on it, then two at once with half the clients each.
if [ "${POSTGRES:-0}" = 1 ]; then
  initdb_bin=$(readlink -f "$(command -v initdb || ls /usr/lib/postgresql/*/bin/initdb | tail -1)")
  pg_bin=$(dirname "$initdb_bin")
  pg_dir=$(mktemp -d /tmp/zelvoria_bench_pg_XXXXXX)
  as=()
  if [ "$(id -u)" -eq 0 ]; then  # the database server refuses to run as root
    chown postgres "$pg_dir"
    as=(runuser -u postgres --)
  fi
  pg_port=$(free_port)
  "${as[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U zelvoria -E UTF8 --locale=C.UTF-8 > /dev/null
  "${as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 30 \
    -o "-p $pg_port -k $pg_dir -c listen_addresses=127.0.0.1" start > /dev/null
  pg_stop=("${as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop)
  pg_url=postgresql://zelvoria@127.0.0.1:$pg_port/postgres
  pg_one=$(free_port)
  "$server_bin" --port "$pg_one" --db "$pg_url" --rate-limit 0 --verify off > "$work/pg_one.log" 2>&1 &
  pids+=($!)
  wait_for "http://127.0.0.1:$pg_one/zelvo/unixtime.php"
  pg_two=$(free_port)
  "$server_bin" --port "$pg_two" --db "$pg_url" --rate-limit 0 --verify off > "$work/pg_two.log" 2>&1 &
  pids+=($!)
  wait_for "http://127.0.0.1:$pg_two/zelvo/unixtime.php"
  run "zelvoria+pg GET /ranking?chara=0" 100 "http://127.0.0.1:$pg_one/ranking?chara=0&limit=10"
  PLAYER_PREFIX=one run "zelvoria+pg POST /ranking" 100 "http://127.0.0.1:$pg_one/ranking" \
    -s "$root/bench/ranking_post.lua"
  # Two servers on the one database at once, 50 clients each.
  PLAYER_PREFIX=twoA run "zelvoria+pg POST, server 1 of 2" 50 "http://127.0.0.1:$pg_one/ranking" \
    -s "$root/bench/ranking_post.lua" > "$work/two_a.txt" &
  two_a=$!
  PLAYER_PREFIX=twoB run "zelvoria+pg POST, server 2 of 2" 50 "http://127.0.0.1:$pg_two/ranking" \
    -s "$root/bench/ranking_post.lua" > "$work/two_b.txt" &
  two_b=$!
  wait "$two_a" "$two_b"
  cat "$work/two_a.txt" "$work/two_b.txt"
fi

# Slow and idle clients: an ordinary request's time while they hold their connections.
SLOW=${SLOW:-1000} IDLE=${IDLE:-10000} python3 - "$ours" << 'PY'
import os, socket, sys, time
port = int(sys.argv[1])
slow, idle = int(os.environ["SLOW"]), int(os.environ["IDLE"])
held = []
def connect():
    s = socket.create_connection(("127.0.0.1", port))
    held.append(s)
    return s
for _ in range(slow):
    connect().sendall(b"GET /zelvo/unixtime.php HTTP/1.1\r\nHost: x\r\n")
for _ in range(idle):
    connect()
times = []
for round in range(20):
    for i, s in enumerate(held[:slow]):
        try:
            s.send(b"X-Slow-%d: 1\r\n" % round)
        except OSError:
            pass
    start = time.monotonic()
    c = socket.create_connection(("127.0.0.1", port), timeout=5)
    c.sendall(b"GET /zelvo/unixtime.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    reply = b""
    while True:
        chunk = c.recv(4096)
        if not chunk:
            break
        reply += chunk
    c.close()
    times.append((time.monotonic() - start) * 1000)
    assert reply.startswith(b"HTTP/1.1 200"), reply[:80]
    time.sleep(0.1)
times.sort()
print("with %d slow and %d idle connections open: ordinary request median %.2f ms, worst %.2f ms"
      % (slow, idle, times[len(times) // 2], times[-1]))
PY
