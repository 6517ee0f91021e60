#!/usr/bin/env bash
# The benchmarks (not tests), each against a baseline in the same run:
# - the Private host: requests/s and p99 latency of a guarded read at 8 and
#   64 keep-alive connections on loopback, next to the same load against a
#   bare Beast handler; saves/s at 1 and 8 connections next to a raw SQLite
#   loop of the same upsert (same pragmas, schema and SQLite build), once per
#   synchronous mode in SAVE_SYNC (default "FULL NORMAL": the shipped FULL,
#   and NORMAL for the figure before every commit was synced); each figure
#   the median of RUNS runs of SECONDS seconds after a warm-up; then the
#   bench host's memory (BENCH_PCACHE_INITSZ=20 brings back SQLite's bulk
#   page-cache allocation for the host and the raw loop, see host_bench.cpp);
# - the paged lists at 10,000 and 100,000 records, and the host's memory
#   after its first lists at RSS_RECORDS (100,000) cheque jobs + as many
#   general cheques, and what opening such a store costs a start (the
#   quick_check of every page included);
# - a busy office: 8 writers and 32 readers over OFFICE_RECORDS (50,000)
#   cheque jobs and as many general cheques, /health asked every 100 ms:
#   p50/p99 of list pages, saves and /health;
# - the desktop window (on its own Xvfb): launch to the welcome card, median
#   of START_RUNS cold starts, with the process tree's memory at rest, by turns
#   with Debian's MiniBrowser on a trivial page drawn as the app draws
#   (compositing and GDK's GL off: this machine kind has no GPU, so the app
#   turns GL off);
#   then the tree after a first user's walk (median of WALKS walks) next to
#   that MiniBrowser at rest.
# Usage: scripts/bench.sh <build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
RUNS=${RUNS:-3}
SECONDS_PER_RUN=${SECONDS_PER_RUN:-3}
SAVE_SYNC=${SAVE_SYNC:-FULL NORMAL}
RSS_RECORDS=${RSS_RECORDS:-100000}

command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
cmake --build "$build" --target vellumo-bench-host vellumo-bench-lists vellumo-bench-office >/dev/null 2>&1 || cmake --build "$build" --target vellumo-bench-host vellumo-bench-lists vellumo-bench-office
bin="$build/bench/vellumo-bench-host"

coproc BENCH { exec "$bin"; }
trap 'exec {BENCH[1]}>&-; wait "$BENCH_PID" 2>/dev/null || true' EXIT
read -r ports <&"${BENCH[0]}"
host_port=$(sed -n 's/.*host=\([0-9]*\).*/\1/p' <<<"$ports")
bare_port=$(sed -n 's/.*bare=\([0-9]*\).*/\1/p' <<<"$ports")

# Minor page faults of the bench host so far.
host_faults() { awk '{ print $10 }' "/proc/$BENCH_PID/stat"; }

# One wrk run: prints "<requests/s> <p99 in ms> <requests>".
run_wrk() {
  local conns=$1 url=$2 script=$3 seconds=$4 out threads
  threads=$(( conns < 4 ? conns : 4 ))
  out=$(wrk -t"$threads" -c"$conns" -d"${seconds}s" --latency -s "$script" "$url")
  if grep -q "Non-2xx" <<<"$out"; then echo "non-2xx answers from $url" >&2; echo "$out" >&2; exit 1; fi
  awk '
    /Requests\/sec:/ { rps = $2 }
    / requests in / { total = $1 }
    $1 == "99%" {
      v = $2
      if (v ~ /us$/) { sub(/us$/, "", v); ms = v / 1000 }
      else if (v ~ /ms$/) { sub(/ms$/, "", v); ms = v }
      else if (v ~ /s$/) { sub(/s$/, "", v); ms = v * 1000 }
    }
    END { printf "%s %.3f %d\n", rps, ms, total }' <<<"$out"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Median requests/s and median p99 over RUNS runs, then the bench host's
# minor page faults per request over those runs.
measure() {
  local conns=$1 url=$2 script=$3 results faults
  run_wrk "$conns" "$url" "$script" 1 >/dev/null  # warm-up
  faults=$(host_faults)
  results=$(for _ in $(seq "$RUNS"); do run_wrk "$conns" "$url" "$script" "$SECONDS_PER_RUN"; done)
  faults=$(( $(host_faults) - faults ))
  echo "$(cut -d' ' -f1 <<<"$results" | median) $(cut -d' ' -f2 <<<"$results" | median)" \
    "$(awk -v f="$faults" '{ n += $3 } END { printf "%.2f", n ? f / n : 0 }' <<<"$results")"
}

# Median saves/s of the raw loop over RUNS runs, and its page faults a save.
measure_raw() {
  local threads=$1 mode=$2 results
  "$bin" raw-saves "$threads" 1 "$mode" >/dev/null  # warm-up
  results=$(for _ in $(seq "$RUNS"); do "$bin" raw-saves "$threads" "$SECONDS_PER_RUN" "$mode"; done)
  echo "$(cut -d' ' -f1 <<<"$results" | median) $(cut -d' ' -f2 <<<"$results" | median)"
}

printf '%-14s %5s %12s %10s %12s %10s %8s %8s\n' workload conns host_rps host_p99 bare_rps bare_p99 rps_x p99_x
for conns in 8 64; do
  path=/api/app/validate-style; script="$root/bench/wrk_read.lua"
  read -r h_rps h_p99 _ <<<"$(measure "$conns" "http://127.0.0.1:$host_port$path" "$script")"
  read -r b_rps b_p99 _ <<<"$(measure "$conns" "http://127.0.0.1:$bare_port$path" "$script")"
  awk -v c="$conns" -v hr="$h_rps" -v hp="$h_p99" -v br="$b_rps" -v bp="$b_p99" 'BEGIN {
    printf "%-14s %5d %12.0f %8.3fms %12.0f %8.3fms %8.3f %8.2f\n", "read", c, hr, hp, br, bp, hr / br, hp / bp }'
done
echo "rps_x = host requests/s ÷ bare requests/s; p99_x = host p99 ÷ bare p99 (median of $RUNS runs of ${SECONDS_PER_RUN}s each)"

# Saves: the host against the raw loop, one synchronous mode at a time.
echo
printf '%-14s %5s %12s %10s %12s %8s %10s %10s\n' workload conns host_saves host_p99 raw_saves saves_x host_flt raw_flt
for mode in $SAVE_SYNC; do
  echo "synchronous $mode" >&"${BENCH[1]}"
  read -r answer <&"${BENCH[0]}"
  [ "${answer%% *}" = ok ] || { echo "the bench host did not set synchronous $mode: $answer" >&2; exit 1; }
  for conns in 1 8; do
    read -r h_rps h_p99 h_flt <<<"$(measure "$conns" "http://127.0.0.1:$host_port/api/app/save-style" "$root/bench/wrk_save.lua")"
    read -r r_rps r_flt <<<"$(measure_raw "$conns" "$mode")"
    awk -v w="save $mode" -v c="$conns" -v hr="$h_rps" -v hp="$h_p99" -v rr="$r_rps" -v hf="$h_flt" -v rf="$r_flt" 'BEGIN {
      printf "%-14s %5d %12.0f %8.3fms %12.0f %8.3f %10.2f %10.2f\n", w, c, hr, hp, rr, hr / rr, hf, rf }'
  done
done
echo "saves_x = host saves/s ÷ raw loop saves/s (one connection, <conns> threads taking turns, as the host);"
echo "host_flt, raw_flt = minor page faults per request or save (the host's include HTTP and JSON)"
echo "$(awk '/^VmRSS|^VmHWM/ { printf "%s %.1f MB  ", $1, $2 / 1024 }' "/proc/$BENCH_PID/status")(the bench host after these loads)"

# The paged lists at 10,000 and 100,000 stored records, and the host's memory
# after its first lists.
echo
"$build/bench/vellumo-bench-lists" 10000 100000
echo
"$build/bench/vellumo-bench-lists" --rss "$RSS_RECORDS"
echo
"$build/bench/vellumo-bench-lists" --open "$RSS_RECORDS"

# A busy office: writers and readers at once over big lists, /health asked
# every 100 ms (OFFICE_RECORDS of each list, 8 writers, 32 readers).
echo
"$build/bench/vellumo-bench-office" "${OFFICE_RECORDS:-50000}" 8 32 "${OFFICE_SECONDS:-10}"

# The desktop window: start-up and memory. WebKit refuses its sandbox as root.
if [ -x "$build/src/app/vellumo" ]; then
  cmake --build "$build" --target vellumo-bench-start vellumo-tree-memory >/dev/null
  [ "$(id -u)" = 0 ] && export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
  xvfb=(xvfb-run -a -s "-screen 0 1400x900x24")
  minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
  rounds=${START_RUNS:-5} rest=${REST_SECONDS:-15}
  page_start=(env WEBKIT_DISABLE_COMPOSITING_MODE=1 GDK_GL=disable "$build/bench/vellumo-bench-start" --runs 1
    --rest "$rest" --ink b00020 -- "$minibrowser" "file://$root/bench/trivial_page.html")
  app_start=("$build/bench/vellumo-bench-start" --runs 1 --rest "$rest" -- "$build/src/app/vellumo")
  page_out=$(mktemp) app_out=$(mktemp)
  # Each start gets a fresh home, where GStreamer would rebuild its plugin
  # registry (seconds, in MiniBrowser's start only): both programs share one
  # registry outside it, built by a first start that is not counted.
  gst_dir=$(mktemp -d)
  export GST_REGISTRY="$gst_dir/registry.bin"
  "${xvfb[@]}" "${page_start[@]}" >/dev/null
  # The two programs start by turns, one cold start each a round, so a change
  # in the machine's load meets both alike; each start on an X server of its own.
  # The lines read: "median of 1: … content <ms> ms …" and
  # "median RSS at rest:  <name> <MiB> MiB …" (the web process is "WebKitWebProces").
  field() { awk -v key="$2" '$0 ~ "^median" { for (i = 1; i < NF; i++) if ($i == key) print $(i + 1) }' "$1"; }
  echo
  echo "Launch to the first picture: MiniBrowser on a trivial page (compositing off) and the app's welcome card,"
  echo "by turns, $rounds cold starts each; the web process's RSS $rest s after each start:"
  for round in $(seq "$rounds"); do
    "${xvfb[@]}" "${page_start[@]}" >>"$page_out"
    "${xvfb[@]}" "${app_start[@]}" >>"$app_out"
    printf '  round %d: MiniBrowser %s ms %s MiB, app %s ms %s MiB\n' "$round" \
      "$(field "$page_out" content | tail -1)" "$(field "$page_out" WebKitWebProces | tail -1)" \
      "$(field "$app_out" content | tail -1)" "$(field "$app_out" WebKitWebProces | tail -1)"
  done
  # Each process's median RSS over the rounds, from the "median RSS at rest:" lines.
  tree_rss() {
    awk -v who="$2" '/^median RSS at rest:/ { for (i = 5; i + 1 <= NF; i += 3) { v[$i] = v[$i] " " $(i + 1); if (!($i in seen)) { seen[$i] = 1; order[++n] = $i } } }
      END { printf "  %s, median RSS at rest:", who
            for (k = 1; k <= n; k++) { m = split(substr(v[order[k]], 2), a, " ")
              for (x = 2; x <= m; x++) for (y = x; y > 1 && a[y - 1] + 0 > a[y] + 0; y--) { t = a[y]; a[y] = a[y - 1]; a[y - 1] = t }
              printf "  %s %.1f MiB", order[k], a[int((m + 1) / 2)] }
            print "" }' "$1"
  }
  tree_rss "$page_out" MiniBrowser
  tree_rss "$app_out" "the app"
  awk -v ac="$(field "$app_out" content | median)" -v mc="$(field "$page_out" content | median)" \
      -v aw="$(field "$app_out" WebKitWebProces | median)" -v mw="$(field "$page_out" WebKitWebProces | median)" \
      -v pr="$(paste <(field "$app_out" content) <(field "$page_out" content) | awk '{ print $1 / $2 }' | median)" 'BEGIN {
    printf "start: app %.0f ÷ MiniBrowser %.0f ms = %.2f, median of the rounds\x27 ratios %.2f (goal at most 1.05)\n", ac, mc, ac / mc, pr
    printf "web process RSS at rest: %.1f ÷ %.1f MiB = %.2f (goal at most 1.15)\n", aw, mw, aw / mw }'
  rm -rf "$page_out" "$app_out" "$gst_dir"
  echo
  "${xvfb[@]}" python3 "$root/bench/walk_memory.py" --app "$build/src/app/vellumo" \
    --tree-memory "$build/bench/vellumo-tree-memory" --rest "${REST_SECONDS:-15}" --walks "${WALKS:-3}" \
    --page "$root/bench/trivial_page.html"
fi
