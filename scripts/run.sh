#!/usr/bin/env bash
# Starts the application from a build directory: the desktop window when it is
# built, otherwise the headless Private host runner.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ -x "$build/src/app/vellumo" ]; then
  exec "$build/src/app/vellumo"
fi
if [ -x "$build/src/private_server/vellumo-private-host" ]; then
  echo '{"command":"start_private_server","lanAccess":false}' | cat - /dev/stdin | \
    exec "$build/src/private_server/vellumo-private-host"
fi
echo "Nothing to run yet: build the project first (make build)." >&2
exit 1
