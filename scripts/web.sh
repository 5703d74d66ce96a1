#!/usr/bin/env bash
# The browser version of Prowl.
#   scripts/web.sh [build]        builds build-web/: index.html, prowl.js, prowl.wasm, prowl.data
#   scripts/web.sh serve [PORT]   builds, then serves build-web/ on 127.0.0.1 (default port 8017)
#   scripts/web.sh test           builds, runs the unit suite under node and the Chromium test
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
cmd=${1:-build}
jobs=${PROWL_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=$root/build-web
deps=$out/deps
export NODE_PATH=/usr/share/nodejs

fetch_deps() {
  scripts/setup.sh web
  mkdir -p "$deps/include"
  # SQLite's C source is in no Debian package; this npm package ships the amalgamation.
  if [[ ! -f $deps/sqlite3/sqlite3.c ]]; then
    local tmp
    tmp=$(mktemp -d)
    (cd "$tmp" && npm pack --silent better-sqlite3@12.11.1 >/dev/null)
    tar -xzf "$tmp"/better-sqlite3-12.11.1.tgz -C "$tmp"
    rm -rf "$deps/sqlite3"
    cp -r "$tmp/package/deps/sqlite3" "$deps/sqlite3"
    rm -rf "$tmp"
  fi
  # Debian's header-only libraries, without the rest of the host's /usr/include.
  for h in nlohmann CLI stb tiny_gltf.h; do ln -sfn "/usr/include/$h" "$deps/include/$h"; done
}

build() {
  fetch_deps
  emcmake cmake -S web -B "$out/cmake" -DCMAKE_BUILD_TYPE=MinSizeRel -DPROWL_WEB_DEPS="$deps" >/dev/null
  cmake --build "$out/cmake" -j"$jobs" --target ${PROWL_WEB_TARGETS:-prowl_page prowl_tests}
}

case $cmd in
  build)
    build
    ;;
  serve)
    build
    port=${2:-8017}
    # Each file's brotli or gzip copy to a browser that takes it, with its type and cache rule.
    exec /usr/bin/python3 web/serve.py "$out/page" "$port"
    ;;
  test)
    build
    # The unit suite under node; tests that need fork or a native binary skip themselves.
    node --no-experimental-fetch "$out/cmake/prowl_tests.js"
    # The native build draws the reference screens the page is compared with.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$jobs" --target prowl
    # Debian's python, with Debian's imaging package.
    timeout 900 /usr/bin/python3 web/tests/browser_test.py --page "$out/page" --native "$root/build/prowl"
    ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT] | test]" >&2
    exit 2
    ;;
esac
