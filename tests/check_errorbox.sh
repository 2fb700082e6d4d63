#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# check_errorbox.sh BUILD_DIR: the error box as the window manager frames it, on its own Xvfb of
# 1024 x 768 with openbox: the box of a failed start, then those of a failed Start/Restart and of
# "abc" pasted into the field, each centred on the window, frame on frame, within a pixel; and
# that of 400 digits pasted there, wholly on the screen. Screenshots are left in BUILD_DIR/errorbox-*.png.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=checks.sh
. "$src/tests/checks.sh"

for tool in Xvfb openbox xwininfo xprop xdotool xclip import; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/check installs what this check needs"
done
[ -x "$build/ZarnTower" ] || fail "no $build/ZarnTower: build it first"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" \
  2>"$scratch/xvfb.log" &
pids+=($!)
wait_for test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=:$(head -1 "$scratch/display")
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
wait_for xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
  fail "openbox did not start"
wait_for bash -c '! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "not found"' ||
  fail "openbox did not start"
# It names itself before it has taken up the windows already there; a window mapped meanwhile
# can stay unmapped.
sleep 1

caption="Hanoi's Tower -- Zarn"
box_caption="Hanoi's Tower Zarn"
# The id of the viewable window named $1.
viewable() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$id" ] && printf '0x%x\n' "$id"
}
box=
box_shown() {
  box=$(viewable "$box_caption")
}
box_gone() {
  ! box_shown
}
window=
window_shown() {
  window=$(viewable "$caption")
}
# The outer edges of a window's frame, "left top width height", once the window manager has
# framed it.
frame_of() {
  local info extents l r t b x y w h
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  [ -n "$extents" ] || return 1
  read -r l r t b <<<"$extents"
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/^  Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^  Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^  Width: //p' <<<"$info")
  h=$(sed -n 's/^  Height: //p' <<<"$info")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Fails unless the box's frame centres on the window's, within a pixel (in half pixels, 2).
check_centred() {
  local bx by bw bh wx wy ww wh dx dy
  sleep 0.5
  read -r bx by bw bh <<<"$(frame_of "$box")" || fail "the box $1 has no frame"
  read -r wx wy ww wh <<<"$(frame_of "$window")" || fail "the window has no frame"
  dx=$(((2 * bx + bw) - (2 * wx + ww)))
  dy=$(((2 * by + bh) - (2 * wy + wh)))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
    fail "the box $1 ($bx $by $bw $bh) is off the window's centre ($wx $wy $ww $wh) by $dx/2, $dy/2 px"
  box_frame_width=$bw
}
close_box() {
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  wait_for box_gone || fail "Enter did not close the box $1"
}

# A picture that is no JPEG fails the start, before the window is there, and every new game.
mkdir "$scratch/game"
echo 'no picture' >"$scratch/game/Zarn.jpg"
(cd "$scratch/game" && exec "$build/ZarnTower") >"$scratch/game.log" 2>&1 &
game=$!
pids+=("$game")
wait_for box_shown || wait_for box_shown ||
  fail "no box for the failed start; the windows: $(xwininfo -root -tree | grep -o '"[^"]*"' | sort -u |
    tr '\n' ' '); the boxes: $(for id in $(xwininfo -root -tree | grep -F "\"$box_caption\"" | awk '{ print $1 }'); do
      echo "$id $(xwininfo -id "$id" | grep -E 'Map State|geometry')"; done);
    the game: $(cat "$scratch/game.log")"
close_box "of the failed start"
wait_for window_shown || fail "no window after the box of the failed start"

xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+s
wait_for box_shown || fail "Start/Restart showed no box"
check_centred "of Start/Restart"
import -window root "$build/errorbox-restart.png" 2>/dev/null || true
close_box "of Start/Restart"

kill "$game" && wait "$game" 2>/dev/null || true
wait_for bash -c "! xwininfo -id $window >/dev/null 2>&1" || fail "the game did not end"

# With its picture, 400 digits pasted into the field in place of its text, and Enter.
mkdir "$scratch/digits"
cp "$src/resources/Zarn.jpg" "$scratch/digits/"
(cd "$scratch/digits" && exec "$build/ZarnTower") >"$scratch/game.log" 2>&1 &
pids+=($!)
wait_for window_shown || fail "no window with the shipped picture: $(cat "$scratch/game.log")"
# Pastes $1 into the field in place of its text, and presses Enter.
paste_and_enter() {
  printf '%s' "$1" | xclip -selection clipboard -loops 1 &
  pids+=($!)
  sleep 0.2
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  # Within the field, at 424..496 x 392..412 of the client area.
  xdotool mousemove --window "$window" 450 406 click 1
  xdotool key --clearmodifiers End BackSpace BackSpace BackSpace shift+Insert Return
}
paste_and_enter abc
wait_for box_shown || fail "abc and Enter showed no box"
check_centred "of abc"
close_box "of abc"

# This screen is too narrow for the window; the box of a long message stays wholly on it.
paste_and_enter "$(printf '%0400d' 0 | tr 0 4)"
wait_for box_shown || fail "400 digits and Enter showed no box"
sleep 0.5
read -r left _ width _ <<<"$(frame_of "$box")" || fail "the box of 400 digits has no frame"
import -window root "$build/errorbox-digits.png" 2>/dev/null || true
[ "$left" -ge 0 ] && [ $((left + width)) -le 1024 ] ||
  fail "the box of 400 digits spans $left to $((left + width)) on a screen of 1024"
close_box "of 400 digits"
echo "check_errorbox: all passed"
