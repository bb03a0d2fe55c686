#!/usr/bin/env bash
# The download of the web build, compressed as a server would send it (gzip -9): the
# WebAssembly module, the script (the module's loader and the page) and the packed assets
# (sprites, sounds and music, scenes, templates; no fonts: the browser draws text with its
# own), then the total, in KB of 1000 bytes. Usage: tools/web/sizes.sh [build-web/dist]
set -euo pipefail
dist=${1:-build-web/dist}
gz() { gzip -9 -c "$1" | wc -c; }
raw() { wc -c <"$1"; }
wasm=$(gz "$dist/updraft.wasm")
script=$(( $(gz "$dist/updraft.js") + $(gz "$dist/index.html") ))
data=$(gz "$dist/updraft.data")
total=$((wasm + script + data))
kb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1000 }'; }
echo "download (gzip -9): wasm $(kb "$wasm") KB, script $(kb "$script") KB, assets $(kb "$data") KB, total $(kb "$total") KB"
echo "  (uncompressed: wasm $(kb "$(raw "$dist/updraft.wasm")") KB, script $(kb $(( $(raw "$dist/updraft.js") + $(raw "$dist/index.html") ))) KB, assets $(kb "$(raw "$dist/updraft.data")") KB)"
