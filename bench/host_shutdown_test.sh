#!/usr/bin/env bash
# The bench host ends cleanly (status 0) when its standard input closes after
# serving both servers on kept-alive connections. Under ThreadSanitizer a race
# at shutdown fails the run (status 66), without waiting for the rare abort.
# Usage: host_shutdown_test.sh <vellumo-bench-host>
set -uo pipefail
coproc BENCH { "$1"; }
read -r ports <&"${BENCH[0]}" || { echo "the bench host printed no ports" >&2; exit 1; }
host_port=$(sed -n 's/.*host=\([0-9]*\).*/\1/p' <<<"$ports")
bare_port=$(sed -n 's/.*bare=\([0-9]*\).*/\1/p' <<<"$ports")
for port in "$host_port" "$bare_port"; do
  url=http://127.0.0.1:$port/api/app/validate-style
  codes=$(curl -s -w '%{http_code} ' -H 'X-Device-Id: bench-device' -o /dev/null "$url" -o /dev/null "$url" -o /dev/null "$url")
  [ "$codes" = "200 200 200 " ] || { echo "answers from port $port: $codes" >&2; exit 1; }
done
exec {BENCH[1]}>&-
wait "$BENCH_PID"
status=$?
[ "$status" = 0 ] || echo "the bench host ended with status $status" >&2
exit "$status"
