#!/usr/bin/env bash
# Runs every test suite against an existing build directory: the native
# suites through CTest, a short run of each fuzz target, then the page's
# suites.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || status=1
# Each fuzz target for a short bounded time (clang, in build-fuzz/).
bash "$root/scripts/fuzz.sh" "$root/build-fuzz" "${FUZZ_CI_SECONDS:-15}" || status=1
if [ -f "$root/ui/package.json" ]; then
  (cd "$root/ui" && npx vitest run) || status=1
  (cd "$root/ui" && npx vitest run --config vitest.browser.config.ts) || status=1
  # Scenarios against a real Private host started through the runner; they
  # bind fixed ports (80, 3584, 3591) and so run one file at a time.
  (cd "$root/ui" && VELLUMO_BUILD_DIR="$build" npx vitest run --config vitest.e2e.config.ts) || status=1
fi
exit $status
