#!/usr/bin/env bash
# Runs every test suite against an existing build directory: the native
# suites through CTest, then the page's suites.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || status=1
if [ -f "$root/ui/package.json" ]; then
  (cd "$root/ui" && npx vitest run) || status=1
  (cd "$root/ui" && npx vitest run --config vitest.browser.config.ts) || status=1
fi
exit $status
