#!/usr/bin/env bash
# The download of the web build, compressed as a server would send it (gzip -9): the
# WebAssembly module, the script (the module's loader, the page, the service worker and the
# manifest), the packed assets (sprites, sounds and music, scenes, templates; no fonts: the
# browser draws text with its own) and the icons, then the total, in KB of 1000 bytes.
# (tools/web/serve.mjs sends brotli where the browser asks for it: a little less.)
# Usage: tools/web/sizes.sh [build-web/dist]
set -euo pipefail
dist=${1:-build-web/dist}
gz() { gzip -9 -c "$1" | wc -c; }
raw() { wc -c <"$1"; }
sum() { local f total=0; for f in "$@"; do [ -f "$f" ] && total=$((total + $($size "$f"))); done; echo "$total"; }
kb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1000 }'; }
scripts=("$dist/updraft.js" "$dist/index.html" "$dist/sw.js" "$dist/manifest.webmanifest")
icons=("$dist"/*.png "$dist/favicon.ico")
report() {
  local wasm script data icon
  wasm=$(sum "$dist/updraft.wasm"); script=$(sum "${scripts[@]}"); data=$(sum "$dist/updraft.data")
  icon=$(sum "${icons[@]}")
  echo "wasm $(kb "$wasm") KB, script $(kb "$script") KB, assets $(kb "$data") KB, icons $(kb "$icon") KB, total $(kb $((wasm + script + data + icon))) KB"
}
size=gz
echo "download (gzip -9): $(report)"
size=raw
echo "  (uncompressed: $(report))"
