#!/usr/bin/env bash
# Builds the web version into build-web/dist/ (index.html, updraft.js, updraft.wasm and
# updraft.data, the packed assets; the manifest, icons and service worker that make it an
# installable offline app) and prints the download's size. Expects what
# tools/web/deps.sh installs. Box2D is built from Debian's source package of the version the
# desktop build links (fetched once into build-web/box2d-src).
# UPDRAFT_JOBS: parallel compiles (default: every core); UPDRAFT_WEB_WERROR=ON: warnings fail.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build-web
jobs=${UPDRAFT_JOBS:-$(nproc)}
# Debian's emscripten runs its optimiser on node with the system's node modules.
export NODE_PATH=/usr/share/nodejs

if [ ! -f "$out/box2d-src/include/box2d/box2d.h" ]; then
  echo "== Box2D from Debian's source package" >&2
  rm -rf "$out/box2d-pkg"
  mkdir -p "$out/box2d-pkg"
  version=$(dpkg-query -W -f='${Version}' libbox2d-dev 2>/dev/null || true)
  (cd "$out/box2d-pkg" &&
     { { [ -n "$version" ] && apt-get source -qq "box2d=$version"; } || apt-get source -qq box2d; }) >&2
  src=$(find "$out/box2d-pkg" -mindepth 1 -maxdepth 1 -type d -name 'box2d-*' | head -n 1)
  [ -n "$src" ] && [ -f "$src/include/box2d/box2d.h" ] || { echo "web: Box2D's source did not unpack" >&2; exit 1; }
  rm -rf "$out/box2d-src"
  mv "$src" "$out/box2d-src"
  rm -rf "$out/box2d-pkg"
fi

echo "== web build" >&2
emcmake cmake -S tools/web -B "$out/cmake" -DBOX2D_SOURCE_DIR="$PWD/$out/box2d-src" \
  -DUPDRAFT_WERROR="${UPDRAFT_WEB_WERROR:-OFF}" >/dev/null
# Under ./test's make, the compiles take their turns from its pool of jobs (a -j here would
# leave it); alone, they use UPDRAFT_JOBS or every core.
case " ${MAKEFLAGS:-} " in
  *jobserver*) parallel=() ;;
  *) parallel=(-j "$jobs") ;;
esac
cmake --build "$out/cmake" "${parallel[@]}" --target updraft

rm -rf "$out/dist"
mkdir -p "$out/dist"
cp app/web/index.html "$out/cmake/updraft.js" "$out/cmake/updraft.wasm" "$out/cmake/updraft.data" "$out/dist/"
# The icons, the manifest and the service worker (last: it lists every other file).
node tools/web/pwa.mjs "$out/dist"
tools/web/sizes.sh "$out/dist"
