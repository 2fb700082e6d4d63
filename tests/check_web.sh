#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# check_web.sh BUILD_DIR: the browser build as a player meets it: the zip holds what a static
# web server serves; unpacked and served on a free port of 127.0.0.1, the page is played in
# headless Chromium by check_web.mjs (title, caption, client area, plates, a move, the counter,
# Auto Solve and its ticks, the field, the error box, Alt+X, Alt+O, Alt+A, Alt+S, the Tab order,
# the close button, ...), and in Firefox by check_web_firefox.mjs. Screenshots go to BUILD_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in node npm python3 unzip tesseract convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/check installs what this check needs"
done
[ -x "${ZARN_CHROMIUM:-/usr/bin/chromium}" ] || fail "no Chromium: scripts/check installs it"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=ZarnTower-$version-web
zip=$build/$name.zip
[ -f "$zip" ] || fail "no $name.zip: run scripts/package-web"

# --- The zip: one folder with the page, the loader, the program and the licences.
unzip -q "$zip" -d "$scratch"
site=$scratch/$name
for file in index.html qtloader.js ZarnTower.js ZarnTower.wasm LICENSE licences/LGPL-3 \
  licences/GPL-3 licences/qt6-base.copyright licences/libjpeg-turbo.copyright \
  licences/fonts-liberation2.copyright licences/emscripten.copyright; do
  [ -f "$site/$file" ] || fail "the zip holds no $file"
done
# --- Each file the page loads also compressed, gzip and brotli, the same bytes as the file, for a
# server that sends them as they are; Python's server sends none, so they are set aside here.
command -v brotli >/dev/null || fail "brotli is missing: scripts/package-web installs it"
for file in index.html qtloader.js ZarnTower.js ZarnTower.wasm; do
  [ -f "$site/$file.gz" ] && [ -f "$site/$file.br" ] || fail "the zip holds $file uncompressed only"
done
while IFS= read -r packed; do
  file=${packed%.*}
  [ -f "$file" ] || fail "the zip holds ${packed#"$site/"} but not ${file#"$site/"}"
  case $packed in
    *.gz) gzip -dc "$packed" ;;
    *.br) brotli -dc "$packed" ;;
  esac | cmp -s - "$file" || fail "${packed#"$site/"} is not ${file#"$site/"} compressed"
  rm "$packed"
done < <(find "$site" -maxdepth 1 -type f \( -name '*.gz' -o -name '*.br' \))

# The page's icons, manifest and service worker, and the players' README.
page_files=(README.txt manifest.json sw.js icons/32.png icons/64.png icons/256.png)
for file in "${page_files[@]}"; do
  [ -f "$site/$file" ] || fail "the zip holds no $file"
done
# Every licence text a copyright file leaves to Debian's common licences, Apache 2.0 among them.
named=$(grep -oh '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$site"/licences/*.copyright |
  sed 's|.*/||' | sort -u)
grep -qx Apache-2.0 <<<"$named" || fail "no copyright file names Apache-2.0: $named"
for licence in $named; do
  [ -f "$site/licences/$licence" ] || fail "the zip holds no licences/$licence, which a copyright file names"
done
extra=$(cd "$site" && find . -type f | sed 's|^\./||' | grep -v -e '^licences/' -e '^icons/' |
  grep -vx -e index.html -e qtloader.js -e ZarnTower.js -e ZarnTower.wasm -e LICENSE |
  grep -vxF -f <(printf '%s\n' "${page_files[@]}") || true)
[ -z "$extra" ] || fail "the zip holds more than the page needs: $extra"

# --- playwright-core and puppeteer-core, once, into the build; Chromium and Firefox are Debian's.
node_dir=$build/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
  ! cmp -s "$here/web/package-lock.json" "$node_dir/package-lock.json"; then
  mkdir -p "$node_dir"
  cp "$here/web/package.json" "$here/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null) ||
    fail "npm could not install playwright-core and puppeteer-core into $node_dir"
fi
export ZARN_NODE_DIR=$node_dir

# --- A static server on a free port, as any would serve the folder.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$scratch/server.log" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$scratch/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the web server did not start: $(cat "$scratch/server.log")"

# tesseract's threads wait for one another by spinning, which on a busy machine makes one read
# take minutes.
export OMP_THREAD_LIMIT=1

# The offline rows stop the server for a while, to see the page come from the service worker.
ZARN_WEB_SERVER=$server node "$here/check_web.mjs" "http://127.0.0.1:$port/" "$build" "$site"

# --- The same page in Firefox ESR, in a window on an X server of its own (headless Firefox draws
# no WebGL here), with xclip holding the text to paste on its clipboard.
for tool in Xvfb xclip; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/package-web installs it"
done
[ -x "${ZARN_FIREFOX:-/usr/bin/firefox-esr}" ] || fail "no Firefox: scripts/package-web installs it"
xvfb=
stop_xvfb() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
}
trap 'stop_xvfb; cleanup' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
display=
for _ in $(seq 100); do
  display=$(cat "$scratch/display")
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
DISPLAY=:$display ZARN_WEB_SERVER=$server node "$here/check_web_firefox.mjs" "http://127.0.0.1:$port/" "$build" "$site"
