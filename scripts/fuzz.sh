#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into their own build directory and
# runs each one for a bounded time:
#   scripts/fuzz.sh [build-dir] [seconds-per-target] [target...]
# Each target starts from its seed corpus in fuzz/corpus/<target> (only
# read) and keeps what it learns in <build-dir>/corpus/<target>. A crash or
# broken invariant fails the run; libFuzzer leaves the input that caused it
# in <build-dir>/crashes/<target>/ and the log in <build-dir>/logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-fuzz}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
case "$build" in /*) ;; *) build="$root/$build" ;; esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(request_reader json_depth query_reader multipart_reader safety_verifier)
jobs=${JOBS:-3}

compiler=$(command -v clang++-14 || command -v clang++) || { echo "fuzz: clang++ is missing (scripts/setup.sh installs it)"; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
  rm -f "$build.configure.log"
fi
if ! out=$(cmake --build "$build" -j "$jobs" 2>&1); then
  echo "$out"
  exit 1
fi

# The request reader needs inputs past the 16 KiB header limit.
max_len() { case "$1" in request_reader) echo 24576 ;; *) echo 4096 ;; esac; }

status=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/crashes/$target" "$build/logs"
  log="$build/logs/$target.log"
  # -runs bounds a machine fast enough to finish early; -timeout turns a hang
  # into a finding.
  if "$build/fuzz_$target" -max_total_time="$seconds" -runs=$(( seconds * 200000 )) \
      -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target/" \
      "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz $target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 | tr -s '\t ' ' ')"
  else
    status=1
    echo "fuzz $target: FAILED, input in ${build#"$root"/}/crashes/$target/, log in ${log#"$root"/}"
    grep -E 'ERROR|invariant broken|SUMMARY' "$log" | head -5 || true
  fi
done
exit $status
