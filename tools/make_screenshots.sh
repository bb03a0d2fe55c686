#!/bin/sh
# Makes the README's screenshots with the game itself: a headless run per script in
# docs/screenshots/, each from saved progress of its own, drawn at 540x960 into the PNG beside
# the script. Run from anywhere after a build: tools/make_screenshots.sh [path/to/updraft]
set -e
cd "$(dirname "$0")/.."
GAME=${1:-build/updraft}
SHOTS=docs/screenshots
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
shot() {
  name=$1 prefs=$2
  shift 2
  printf '%s\n' "$prefs" > "$TMP/$name.json"
  "$GAME" --headless --no-ads --seed 5 --prefs "$TMP/$name.json" --script "$SHOTS/$name.txt" \
    --screenshot "$SHOTS/$name.png" "$@"
}
shot new_best '{"m_instructiondone": 1, "m_gamemode": 1}'
shot death_flash '{"m_instructiondone": 1, "m_gamemode": 1}' --frames 140
shot evening_best_line '{"m_instructiondone": 1, "m_gamemode": 1, "updraft_bestrundistance": 323}' --dev-keys
