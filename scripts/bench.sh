#!/usr/bin/env bash
# The benchmarks (not tests), each against a baseline in the same run:
# - the Private host: requests/s and p99 latency of a guarded read and of a
#   save, at 8 and 64 keep-alive connections on loopback, next to the same
#   load against a bare Beast handler; each figure the median of RUNS runs of
#   SECONDS seconds after a warm-up;
# - the paged lists at 10,000 and 100,000 records;
# - the desktop window (on its own Xvfb): launch to the welcome card, median
#   of START_RUNS cold starts, with the process tree's memory at rest; then
#   the tree after a first user's walk next to an empty MiniBrowser.
# Usage: scripts/bench.sh <build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
RUNS=${RUNS:-3}
SECONDS_PER_RUN=${SECONDS_PER_RUN:-3}

command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
cmake --build "$build" --target vellumo-bench-host >/dev/null 2>&1 || cmake --build "$build" --target vellumo-bench-host
bin="$build/bench/vellumo-bench-host"

coproc BENCH { "$bin"; }
trap 'exec {BENCH[1]}>&-; wait "$BENCH_PID" 2>/dev/null || true' EXIT
read -r ports <&"${BENCH[0]}"
host_port=$(sed -n 's/.*host=\([0-9]*\).*/\1/p' <<<"$ports")
bare_port=$(sed -n 's/.*bare=\([0-9]*\).*/\1/p' <<<"$ports")

# One wrk run: prints "<requests/s> <p99 in ms>".
run_wrk() {
  local conns=$1 url=$2 script=$3 seconds=$4 out threads
  threads=$(( conns < 4 ? conns : 4 ))
  out=$(wrk -t"$threads" -c"$conns" -d"${seconds}s" --latency -s "$script" "$url")
  if grep -q "Non-2xx" <<<"$out"; then echo "non-2xx answers from $url" >&2; echo "$out" >&2; exit 1; fi
  awk '
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" {
      v = $2
      if (v ~ /us$/) { sub(/us$/, "", v); ms = v / 1000 }
      else if (v ~ /ms$/) { sub(/ms$/, "", v); ms = v }
      else if (v ~ /s$/) { sub(/s$/, "", v); ms = v * 1000 }
    }
    END { printf "%s %.3f\n", rps, ms }' <<<"$out"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Median requests/s and median p99 over RUNS runs.
measure() {
  local conns=$1 url=$2 script=$3 results
  run_wrk "$conns" "$url" "$script" 1 >/dev/null  # warm-up
  results=$(for _ in $(seq "$RUNS"); do run_wrk "$conns" "$url" "$script" "$SECONDS_PER_RUN"; done)
  echo "$(cut -d' ' -f1 <<<"$results" | median) $(cut -d' ' -f2 <<<"$results" | median)"
}

printf '%-14s %5s %12s %10s %12s %10s %8s %8s\n' workload conns host_rps host_p99 bare_rps bare_p99 rps_x p99_x
for workload in read save; do
  path=/api/app/validate-style; script="$root/bench/wrk_read.lua"
  if [ "$workload" = save ]; then path=/api/app/save-style; script="$root/bench/wrk_save.lua"; fi
  for conns in 8 64; do
    read -r h_rps h_p99 <<<"$(measure "$conns" "http://127.0.0.1:$host_port$path" "$script")"
    read -r b_rps b_p99 <<<"$(measure "$conns" "http://127.0.0.1:$bare_port$path" "$script")"
    awk -v w="$workload" -v c="$conns" -v hr="$h_rps" -v hp="$h_p99" -v br="$b_rps" -v bp="$b_p99" 'BEGIN {
      printf "%-14s %5d %12.0f %8.3fms %12.0f %8.3fms %8.3f %8.2f\n", w, c, hr, hp, br, bp, hr / br, hp / bp }'
  done
done
echo "rps_x = host requests/s ÷ bare requests/s; p99_x = host p99 ÷ bare p99 (median of $RUNS runs of ${SECONDS_PER_RUN}s each)"

# The paged lists at 10,000 and 100,000 stored records.
echo
"$build/bench/vellumo-bench-lists" 10000 100000

# The desktop window: start-up and memory. WebKit refuses its sandbox as root.
if [ -x "$build/src/app/vellumo" ]; then
  cmake --build "$build" --target vellumo-bench-start vellumo-tree-memory >/dev/null
  [ "$(id -u)" = 0 ] && export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
  xvfb=(xvfb-run -a -s "-screen 0 1400x900x24")
  echo
  echo "Launch to the welcome card (median of ${START_RUNS:-5} cold starts), the tree ${REST_SECONDS:-15} s after:"
  "${xvfb[@]}" "$build/bench/vellumo-bench-start" --runs "${START_RUNS:-5}" --rest "${REST_SECONDS:-15}" -- "$build/src/app/vellumo"
  echo
  "${xvfb[@]}" python3 "$root/bench/walk_memory.py" --app "$build/src/app/vellumo" \
    --tree-memory "$build/bench/vellumo-tree-memory" --rest "${REST_SECONDS:-15}"
fi
