#!/usr/bin/env bash
# Makes the development key pair that signs update packages (minisign,
# Ed25519) and writes its public key into config/app.conf.json, where the
# updater reads it. The secret key stays outside the repository and is never
# committed; without a password it is fit for development builds only.
#
#   config/tools/make_update_key.sh            # key in ~/.config/vellumo/update-key
#   VELLUMO_UPDATE_KEY_DIR=/secure/dir config/tools/make_update_key.sh
#
# Signing a package with it:  minisign -S -s "$dir/update.key" -m vellumo
# (the manifest's "signature" is the .minisig file, base64-encoded whole).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${VELLUMO_UPDATE_KEY_DIR:-$HOME/.config/vellumo/update-key}
command -v minisign >/dev/null || { echo "minisign is not installed (apt-get install minisign)" >&2; exit 1; }
case "$dir" in "$root"/*) echo "The secret key must live outside the repository." >&2; exit 1 ;; esac
if [ -e "$dir/update.key" ]; then
  echo "$dir/update.key already exists; remove it first to make a new pair." >&2
  exit 1
fi
mkdir -p "$dir"
chmod 700 "$dir"
minisign -G -W -p "$dir/update.pub" -s "$dir/update.key" >/dev/null
chmod 600 "$dir/update.key"
# Only the key's text changes, so the file keeps its layout.
VELLUMO_PUBKEY=$(base64 -w0 "$dir/update.pub") node -e '
  const fs = require("fs");
  const file = process.argv[1];
  const text = fs.readFileSync(file, "utf8");
  const next = text.replace(/("pubkey":\s*")[A-Za-z0-9+\/=]*(")/, (_m, open, close) => open + process.env.VELLUMO_PUBKEY + close);
  if (next === text && !text.includes(process.env.VELLUMO_PUBKEY)) throw new Error("no pubkey setting in " + file);
  fs.writeFileSync(file, next);
' "$root/config/app.conf.json"
echo "Public key written to config/app.conf.json; secret key in $dir/update.key"
