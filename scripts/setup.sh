#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine.
# Idempotent: packages already present are not touched, and apt runs only
# when something is missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

apt_packages=(
  build-essential cmake ninja-build pkg-config clang
  libclang-rt-14-dev
  libboost-dev nlohmann-json3-dev libspdlog-dev libssl-dev libicu-dev
  libgtest-dev libgmock-dev
  libwebkit2gtk-4.1-dev libcups2-dev libcurl4-openssl-dev libbrotli-dev
  webkit2gtk-driver xvfb xauth libxtst-dev chromium wrk curl poppler-utils
  cups-daemon cups-client minisign
)

missing=()
for p in "${apt_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm trees: each is installed from its lock file, and again only when the
# lock file changed since the last install.
npm_tree() {
  local dir=$1
  [ -f "$dir/package-lock.json" ] || return 0
  local stamp="$dir/node_modules/.lock-stamp"
  if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    echo "setup: npm ci in ${dir#"$root"/}"
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$dir/package-lock.json" "$stamp"
  fi
}
npm_tree "$root/third_party/sqlite"
npm_tree "$root/ui"
