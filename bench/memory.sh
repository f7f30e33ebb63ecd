#!/usr/bin/env bash
# Peak resident memory of whole processes, and who holds it: the runner's battle, a runner defeat
# (libcurl, the text faces and the zone data come in), and the desktop host in a battle under Xvfb
# with each renderer. Each case runs RUNS times (default 3) under bench/rss_probe.c; the median
# peak (VmHWM) is printed with the private written memory and the biggest holders of that run.
#
#   bench/memory.sh [BUILD_DIR]      (a Release tree with zelvoria-sim, zelvoria and rss_probe built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${RUNS:-3}
probe=$build/bench/librss_probe.so
sim=$build/host/sim/zelvoria-sim
desktop=$build/host/desktop/zelvoria
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {
    local name=$1
    shift
    local peaks=()
    for ((i = 0; i < runs; i++)); do
        rm -f "$work/report" && rm -rf "$work/data" && mkdir -p "$work/data"
        "$@" >/dev/null 2>&1 || true
        peaks+=("$(awk '/^VmHWM:/ {print $2}' "$work/report")")
        cp "$work/report" "$work/last"
    done
    local median
    median=$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
    printf '%-34s peak %6.1f MiB (runs: %s kB), private written %s\n' "$name" "$(echo "$median / 1024" | bc -l)" \
        "${peaks[*]}" "$(awk '/^Private_Dirty:/ {printf "%.1f MiB", $2 / 1024}' "$work/last")"
    grep ' kB  ' "$work/last" | head -6 | sed 's/^/    /'
}

# Only the measured program gets the probe, not xvfb-run's shell, Xvfb or xauth.
probed=(env RSS_PROBE_OUT="$work/report" LD_PRELOAD="$probe")
measure "runner: launch, battle, 60 s" "${probed[@]}" "$sim" --quiet "$root/bench/scripts/runner_battle.sim"
measure "runner: 360 s battle" "${probed[@]}" "$sim" --quiet "$root/bench/scripts/autoplay360.sim"
measure "runner: a defeat" "${probed[@]}" "$sim" --quiet "$root/bench/scripts/defeat.sim"
if [ -x "$desktop" ] && command -v xvfb-run >/dev/null; then
    for renderer in software gpu; do
        measure "desktop: 25 s battle, $renderer" env SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1400x24" \
            "${probed[@]}" "$desktop" --data "$work/data" --renderer "$renderer" --scene battle 1 9 \
            --screenshot 25 "$work/shot.png"
    done
fi
