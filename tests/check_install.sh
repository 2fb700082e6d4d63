#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# check_install.sh [--hardened] BUILD_DIR: installs the build under a scratch prefix and checks
# the installed files, the zarntower command and the window's identity under its own Xvfb and
# headless weston, and the window's place on a small screen with a window manager; then builds the Debian package and checks it as lintian and dpkg see it.
# --hardened also requires Debian's hardening in the packaged executable (scripts/package).
set -euo pipefail
hardened=false
if [ "${1:-}" = --hardened ]; then
  hardened=true
  shift
fi
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d)
# The processes this check started and has not yet waited for: only those are ever killed.
pids=()
stop() {
  local pid keep=()
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  for pid in "${pids[@]}"; do
    [ "$pid" = "$1" ] || keep+=("$pid")
  done
  pids=("${keep[@]}")
}
cleanup() {
  while [ ${#pids[@]} -gt 0 ]; do
    stop "${pids[0]}"
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=checks.sh
. "$src/tests/checks.sh"

for tool in cmake cpack dpkg-deb lintian man desktop-file-validate appstreamcli Xvfb xwininfo xprop \
  import convert weston openbox xmessage; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/check installs what this check needs"
done

id=org.example.ZarnTower
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# A path as sh reads it in single quotes.
sh_quoted() {
  local quote="'" escaped="'\\''"
  printf "'%s'" "${1//$quote/$escaped}"
}

# The files of an install rooted at $1 with prefix $2, as the package or a local install lays
# them out; the command and the launcher name the prefix.
check_tree() {
  local root=$1 prefix=$2
  local app=$root$prefix/share/applications/$id.desktop
  local meta=$root$prefix/share/metainfo/$id.metainfo.xml
  local command=$root$prefix/games/zarntower
  local man=$root$prefix/share/man/man6/zarntower.6.gz
  local doc=$root$prefix/share/doc/zarntower
  [ -x "$root$prefix/libexec/zarntower/ZarnTower" ] || fail "no executable in $prefix/libexec/zarntower"
  [ -x "$command" ] || fail "no zarntower command in $prefix/games"
  sh -n "$command" || fail "the zarntower command is no valid sh script"
  grep -qxF "exec $(sh_quoted "$prefix/libexec/zarntower/ZarnTower") \"\$@\"" "$command" \
    || fail "the zarntower command does not start the installed program with its arguments"
  grep -qxF "  cd $(sh_quoted "$prefix/share/zarntower") || exit 1" "$command" \
    || fail "the zarntower command does not fall back on the data directory"
  [ -f "$root$prefix/share/zarntower/Zarn.jpg" ] || fail "no plate picture in the data directory"
  cmp -s "$root$prefix/share/zarntower/Zarn.jpg" "$src/resources/Zarn.jpg" \
    || fail "the installed plate picture differs from the shipped one"
  for size in 32 48 64 128 256; do
    local icon=$root$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [[ $(file "$icon") == *"PNG image data, $size x $size,"* ]] || fail "$icon is not a $size x $size PNG"
  done
  desktop-file-validate "$app" || fail "desktop-file-validate rejects the launcher"
  appstreamcli validate --no-net "$meta" >/dev/null || fail "appstreamcli rejects the metainfo"
  # Started from a menu, the game must find its picture: the launcher starts it there.
  grep -qx "Path=$prefix/share/zarntower" "$app" || fail "the launcher does not start in the data directory"
  grep -qxF "Exec=$prefix/libexec/zarntower/ZarnTower" "$app" \
    || grep -qxF "Exec=\"$prefix/libexec/zarntower/ZarnTower\"" "$app" \
    || fail "the launcher does not start the installed program"
  grep -qx "StartupWMClass=ZarnTower" "$app" || fail "the launcher names no window class ZarnTower"
  # The desktop finds the metainfo, the launcher and the command by these names.
  grep -qx "  <id>$id</id>" "$meta" || fail "the metainfo's id is not $id"
  grep -qx "  <launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" \
    || fail "the metainfo does not launch $id.desktop"
  grep -qx "    <binary>zarntower</binary>" "$meta" || fail "the metainfo does not provide the command"
  grep -qx "  <project_license>MIT</project_license>" "$meta" || fail "the metainfo does not state the MIT licence"

  [ -f "$man" ] && gzip -t "$man" || fail "no compressed manual page zarntower(6)"
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null) || fail "man cannot render zarntower(6)"
  [ -z "$warnings" ] || fail "man warns about zarntower(6): $warnings"
  local page
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man" 2>/dev/null)
  grep -q '^ *zarntower - ' <<<"$page" || fail "zarntower(6) does not name the command"
  [ "$(sed -n 1p "$doc/copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] \
    || fail "no machine-readable copyright file"
  grep -q "^License: Expat" "$doc/copyright" || fail "the copyright file does not name the licence"
  [[ $(zcat "$doc/changelog.Debian.gz" | sed -n 1p) == "zarntower ($version-"* ]] \
    || fail "no change log for version $version"
}

# --- An install under a prefix with a space and a quote, where the command really runs.
prefix="$scratch/pre fix's"
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "" "$prefix"
command=$prefix/games/zarntower
datadir=$prefix/share/zarntower

mkdir -m 700 "$scratch/run"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch/run")
out=$(cd "$scratch" && "${no_display[@]}" "$command" --help) || fail "zarntower --help failed"
grep -q '^Usage: zarntower' <<<"$out" || fail "zarntower --help does not show the usage: $out"
out=$(cd "$scratch" && "${no_display[@]}" "$command" --version) || fail "zarntower --version failed"
[ "$out" = "ZarnTower $version" ] || fail "zarntower --version says '$out'"
status=0
out=$(cd "$scratch" && "${no_display[@]}" "$command" 2>&1) || status=$?
[ "$status" -eq 1 ] && grep -q 'no graphical display found' <<<"$out" \
  || fail "zarntower without a display: status $status, '$out'"

# --- The game on its own X server; no window manager, so the window is where the game puts it.
# Without -noreset the server resets whenever its last client leaves, and a client connecting
# then is refused.
"${no_display[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
wait_for test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
display=:$(head -1 "$scratch/display")
x11=("${no_display[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb)

game=
game_window=
# Starts a program in a folder and waits for its window to be shown.
start_game() {
  local folder=$1
  shift
  colour=unknown
  (cd "$folder" && exec "${x11[@]}" "$@") >"$scratch/game.log" 2>&1 &
  game=$!
  pids+=("$game")
  window_shown() {
    game_window=$(xwininfo -display "$display" -name "Hanoi's Tower -- Zarn" 2>/dev/null \
      | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$game_window" ] \
      && xwininfo -display "$display" -id "$game_window" | grep -q 'Map State: IsViewable'
  }
  wait_for window_shown || fail "no game window from $* in $folder: $(cat "$scratch/game.log")
X server: $(kill -0 "$xvfb" 2>/dev/null && echo running || echo gone) $(cat "$scratch/xvfb.log")"
}

# Plate 1 of the first game, the top one, covers 121..143 x 267..296 of the window.
plate_colour() {
  import -display "$display" -window "$game_window" "$scratch/shot.png" 2>/dev/null || return 1
  local at='p{132,282}'
  colour=$(convert "$scratch/shot.png" \
    -format "%[fx:int(255*$at.r+.5)] %[fx:int(255*$at.g+.5)] %[fx:int(255*$at.b+.5)]" info:)
}
plate_is_red() {
  plate_colour || return 1
  read -r r g b <<<"$colour"
  [ "$r" -ge 200 ] && [ "$g" -le 60 ] && [ "$b" -le 60 ]
}
# The shipped picture is wood: brown, far from red and from the grey of an empty window.
plate_is_wood() {
  plate_colour || return 1
  read -r r g b <<<"$colour"
  [ "$r" -gt "$g" ] && [ "$g" -gt "$b" ] && [ $((r - b)) -ge 60 ] && [ "$g" -ge 70 ]
}

# A folder without a picture: the command falls back on the installed one.
mkdir "$scratch/empty folder"
start_game "$scratch/empty folder" "$command"
[ "$(readlink "/proc/$game/cwd")" = "$datadir" ] \
  || fail "from an empty folder the game runs in $(readlink "/proc/$game/cwd"), not $datadir"
wait_for plate_is_wood || fail "from an empty folder the plate is not the installed picture: $colour"
stop "$game"

# A folder with a picture of its own, pure red: the command starts the game there.
own="$scratch/own picture"
mkdir "$own"
convert -size 256x32 xc:'#ff0000' -quality 95 "$own/Zarn.jpg"
start_game "$own" "$command"
[ "$(readlink "/proc/$game/cwd")" = "$own" ] \
  || fail "with its own Zarn.jpg the game runs in $(readlink "/proc/$game/cwd"), not $own"
wait_for plate_is_red || fail "the plate does not show the folder's own picture: $colour"
stop "$game"

# Started under another name, the window keeps the class the launcher names; only the instance
# follows the program's name.
ln -s "$prefix/libexec/zarntower/ZarnTower" "$scratch/hanoi link"
start_game "$own" "$scratch/hanoi link"
wm_class=$(xprop -display "$display" -id "$game_window" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "hanoi link", "ZarnTower"' ] \
  || fail "through a link of another name the window's class is: $wm_class"
x11_class=$(sed 's/.*, "\(.*\)"$/\1/' <<<"$wm_class")
stop "$game"

# --- Small screens with a window manager and a panel, which keeps 40 pixels at the foot of the
# screen out of the work area. The frame, whose size the window manager makes known only once it
# has framed the window, is moved just enough to stand whole on the work area (it touches the
# work area's right and bottom edges), or where it is larger, stands at the work area's corner.
# small_screen WIDTH HEIGHT edges|corner
small_screen() {
  local width=$1 height=$2 expect=$3 area=$(($2 - 40))
  "${no_display[@]}" Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset \
    3>"$scratch/small-display" 2>"$scratch/small-xvfb.log" &
  local small_xvfb=$!
  pids+=("$small_xvfb")
  wait_for test -s "$scratch/small-display" ||
    fail "the small Xvfb did not start: $(cat "$scratch/small-xvfb.log")"
  local small=:$(head -1 "$scratch/small-display")
  : >"$scratch/small-display"
  (exec "${no_display[@]}" DISPLAY="$small" openbox) >/dev/null 2>&1 &
  local openbox=$!
  pids+=("$openbox")
  # A window mapped while openbox takes up the windows there may stay unmanaged, its struts
  # unread: the panel comes once openbox has named itself, and a moment after.
  wm_named() {
    xprop -display "$small" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
  }
  wait_for wm_named || fail "openbox did not start on the small screen"
  sleep 1
  (exec "${no_display[@]}" DISPLAY="$small" xmessage -name zarn-panel \
    -geometry "${width}x40+0+$area" panel) >/dev/null 2>&1 &
  local panel=$!
  pids+=("$panel")
  panel_struts() {
    xprop -display "$small" -name zarn-panel -f _NET_WM_STRUT_PARTIAL 32c \
      -set _NET_WM_STRUT_PARTIAL "0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, $((width - 1))" 2>/dev/null &&
      xprop -display "$small" -root _NET_WORKAREA | grep -q "= 0, 0, $width, $area"
  }
  wait_for panel_struts ||
    fail "the panel does not keep the work area short: $(xprop -display "$small" -root _NET_WORKAREA)"
  x11=("${no_display[@]}" DISPLAY="$small" QT_QPA_PLATFORM=xcb)
  display=$small
  start_game "$own" "$command"
  # The frame from the client area's place and size and the frame's extents (left, right, top,
  # bottom), as left, top, right and bottom edges.
  frame_placed() {
    local geometry extents x y w h left right top bottom
    geometry=$(xwininfo -display "$small" -id "$game_window" |
      sed -n 's/^  Absolute upper-left [XY]: *//p; s/^  Width: //p; s/^  Height: //p' | paste -sd ' ')
    extents=$(xprop -display "$small" -id "$game_window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' |
      tr -d ,)
    read -r x y w h <<<"$geometry"
    read -r left right top bottom <<<"$extents"
    [ -n "$bottom" ] || return 1
    frame="$((x - left)) $((y - top)) $((x + w + right)) $((y + h + bottom))"
    if [ "$expect" = edges ]; then
      [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -eq "$width" ] &&
        [ $((y + h + bottom)) -eq "$area" ]
    else
      [ $((x - left)) -eq 0 ] && [ $((y - top)) -eq 0 ]
    fi
  }
  frame=unknown
  wait_for frame_placed ||
    fail "on a screen of $width x $height the frame's edges (left, top, right, bottom) are $frame"
  import -display "$small" -window root "$build/linux-small-$width.png" 2>/dev/null || true
  stop "$game"
  stop "$panel"
  stop "$openbox"
  stop "$small_xvfb"
}
small_screen 1024 600 edges
small_screen 800 500 corner

# --- The game on headless weston: its Wayland app id.
"${no_display[@]}" weston --backend=headless-backend.so --socket=zt-check --idle-time=0 --no-config \
  >"$scratch/weston.log" 2>&1 &
weston=$!
pids+=("$weston")
wait_for test -S "$scratch/run/zt-check" || fail "weston did not start: $(cat "$scratch/weston.log")"
(cd "$datadir" && exec "${no_display[@]}" WAYLAND_DISPLAY=zt-check QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=1 "$prefix/libexec/zarntower/ZarnTower") >"$scratch/wayland.log" 2>&1 &
game=$!
pids+=("$game")
app_id_set() { grep -q 'xdg_toplevel@[0-9]*\.set_app_id(' "$scratch/wayland.log"; }
wait_for app_id_set || fail "the game set no Wayland app id: $(tail -5 "$scratch/wayland.log")"
app_id=$(grep -m1 -o 'set_app_id("[^"]*")' "$scratch/wayland.log" | sed 's/^set_app_id("\(.*\)")$/\1/')
stop "$game"
stop "$weston"

# The names the desktop matches: launcher, metainfo, X11 window class and Wayland app id.
app=$prefix/share/applications/$id.desktop
meta=$prefix/share/metainfo/$id.metainfo.xml
meta_id=$(sed -n 's|^  <id>\(.*\)</id>$|\1|p' "$meta")
launchable=$(sed -n 's|^  <launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$meta")
startup_class=$(sed -n 's/^StartupWMClass=//p' "$app")
printf '%-36s %s\n' "launcher file" "$(basename "$app")" "metainfo <id>" "$meta_id" \
  "metainfo <launchable>" "$launchable" "launcher StartupWMClass" "$startup_class" \
  "X11 WM_CLASS class (through a link)" "$x11_class" "Wayland app id" "$app_id"
[ "$meta_id.desktop" = "$(basename "$app")" ] || fail "the metainfo id does not name the launcher"
[ "$launchable" = "$(basename "$app")" ] || fail "the metainfo launches another launcher"
[ "$app_id.desktop" = "$(basename "$app")" ] || fail "the Wayland app id does not name the launcher"
[ "$x11_class" = "$startup_class" ] || fail "the window class is not the launcher's StartupWMClass"

# --- The Debian package.
(cd "$build" && cpack -B "$scratch/package") >"$scratch/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$scratch/cpack.log")"
deb=$(ls "$scratch"/package/zarntower_*.deb)
size=$(stat -c %s "$deb")
echo "package: $(basename "$deb"), $size bytes"
[ "$size" -lt 200000 ] || fail "the package has $size bytes, more than 200000"
depends=$(dpkg-deb -f "$deb" Depends)
grep -qE '(^|, )fonts-liberation2 \| fonts-liberation \| fonts-urw-base35(,|$)' <<<"$depends" \
  || fail "the package does not depend on a font with the widths of MS Sans Serif: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "the package's dependencies were not computed"
grep -q 'libjpeg62-turbo' <<<"$depends" || fail "the package does not depend on libjpeg"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 4 ] || fail "the package has no extended description"
dpkg -x "$deb" "$scratch/unpacked"
check_tree "$scratch/unpacked" /usr
program=$scratch/unpacked/usr/libexec/zarntower/ZarnTower
[[ $(file "$program") == *", stripped" ]] || fail "the packaged executable is not stripped"
[[ $(zcat "$scratch/unpacked/usr/share/doc/zarntower/changelog.Debian.gz" | sed -n 1p) == \
  "zarntower ($(dpkg-deb -f "$deb" Version)) "* ]] || fail "the change log does not name the package's version"

lintian_tags=(--fail-on error,warning)
if $hardened; then
  elf=$(readelf -h -l -d --dyn-syms -W "$program")
  grep -q 'Type: *DYN' <<<"$elf" || fail "the packaged executable is no PIE"
  grep -q 'GNU_RELRO' <<<"$elf" || fail "the packaged executable has no read-only relocations"
  grep -q 'BIND_NOW' <<<"$elf" || fail "the packaged executable is not bound at once"
  grep -q ' __stack_chk_fail@' <<<"$elf" || fail "the packaged executable has no stack protector"
  grep -qE ' __[a-z]+_chk@' <<<"$elf" || fail "the packaged executable makes no fortified calls"
  lintian_tags+=(--display-info)
fi
status=0
lintian "${lintian_tags[@]}" "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
if $hardened && grep -q 'hardening-' "$scratch/lintian.log"; then
  fail "lintian finds the packaged executable without Debian's hardening"
fi
echo "install and package: ok"
