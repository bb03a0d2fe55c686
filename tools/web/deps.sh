#!/usr/bin/env bash
# Installs what the web build and its browser test need, when any is missing: Debian's
# emscripten and chromium, Debian's nodejs and npm where there is no node (or no npm),
# dpkg-dev (for `apt-get source`), a deb-src entry for Debian's own archive (Box2D is built
# from Debian's source package), and the node packages of the browser test (playwright-core,
# from package-lock.json). Safe to run again: it does nothing when all is present. Run by
# ./web and ./test.
set -euo pipefail
cd "$(dirname "$0")/../.."

WEB_PACKAGES=(emscripten chromium dpkg-dev cmake make nlohmann-json3-dev libtweeny-dev nodejs npm python3 gzip
              librsvg2-bin pngquant)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
updated=0
apt_update() {
  [ "$updated" -eq 1 ] && return
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
}

missing=()
for p in "${WEB_PACKAGES[@]}"; do
  # npm ships inside some nodejs builds: a working npm counts as present.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}" >&2
  apt_update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages: a deb-src twin of every configured Debian archive entry (same URIs,
# suites, components and key), added once.
if ! apt-cache showsrc box2d 2>/dev/null | grep -q '^Package: box2d'; then
  entry=$(python3 tools/web/deb_src.py)
  if [ -z "$entry" ]; then
    echo "web: no Debian archive found in the apt sources; cannot fetch Box2D's source" >&2
    exit 1
  fi
  echo "Adding source entries for Debian's archive (/etc/apt/sources.list.d/updraft-deb-src.sources)" >&2
  printf '%s\n' "$entry" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/updraft-deb-src.sources >/dev/null
  updated=0
  apt_update
fi

# The browser test's driver (playwright-core, pinned to a release that runs on Node.js 18)
# needs Node.js 18 or later: Debian 12's own nodejs is 18. Older is said plainly rather than
# left to fail inside the test.
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 18 ]; then
  echo "web: the browser test needs Node.js 18 or later (this is $(node --version))" >&2
  exit 1
fi

# The browser test's node packages, exactly as locked.
if ! node -e '
  const lock = require("./package-lock.json").packages["node_modules/playwright-core"];
  const have = require("./node_modules/playwright-core/package.json");
  process.exit(lock && have.version === lock.version ? 0 : 1);' 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
fi
