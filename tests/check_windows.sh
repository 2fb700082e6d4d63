#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# check_windows.sh BUILD_DIR: the Windows build as a player meets it, under wine on its own Xvfb
# with a window manager: the executable's imports, --help and --version; the game from the zip,
# beside its picture (caption, its fixed frame and place, client size, the plates, one move by
# clicks, Alt+X); the error box, alone while the window is created and owned by it after; then
# the installer run silently, the game started through its Start menu shortcut, and the
# uninstaller run silently, after which nothing the installer made is left; and last an
# uninstall that finds the picture changed, which keeps it and says so.
set -euo pipefail
build=$(cd "$1" && pwd)

scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine" WINEDEBUG=-all
# No Mono or Gecko to offer, and no menu entries written outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to $1 tenths of a second for a command to succeed.
wait_for() {
  local tenths=$1 i
  shift
  for i in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

for tool in wine wineserver winepath Xvfb openbox xwininfo xprop xdotool import convert unzip \
  x86_64-w64-mingw32-objdump \
  x86_64-w64-mingw32-strings; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/check installs what this check needs"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
name=ZarnTower-$version-win64
zip=$build/$name.zip
setup=$build/$name-setup.exe
[ -f "$zip" ] && [ -f "$setup" ] || fail "no $name.zip or $name-setup.exe: run scripts/package-windows"
winprobe=$build/tests/winprobe.exe
[ -f "$winprobe" ] || fail "no $winprobe: build the tests"
probe() {
  wine "$winprobe" "$@" 2>/dev/null | tr -d '\r'
}

# --- The executable: a windowed program that needs only what every Windows has.
unzip -q "$zip" -d "$scratch/zip"
folder=$scratch/zip/$name
for file in ZarnTower.exe Zarn.jpg README.txt LICENSE.txt; do
  [ -f "$folder/$file" ] || fail "the zip holds no $file"
done
exe=$folder/ZarnTower.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "ZarnTower.exe is no windowed program"
dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
# Windows 10 and 11 have each of these; the api-ms-win ones are API sets of Windows itself.
system_dlls=" advapi32.dll authz.dll comdlg32.dll d3d11.dll d3d9.dll dwmapi.dll dxgi.dll \
gdi32.dll imm32.dll kernel32.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll shcore.dll \
shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll \
wtsapi32.dll api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll \
api-ms-win-core-winrt-string-l1-1-0.dll "
while read -r dll; do
  [[ $system_dlls == *" $dll "* ]] || fail "ZarnTower.exe imports $dll, which Windows does not ship"
done <<<"$dlls"
# Resource names and version texts are UTF-16.
resources=$(x86_64-w64-mingw32-strings -el "$exe")
grep -qx MAINICON <<<"$resources" || fail "ZarnTower.exe has no MAINICON"
grep -qx "$version" <<<"$resources" && grep -qx ProductVersion <<<"$resources" \
  || fail "ZarnTower.exe has no version information"
# Where Windows names the program rather than a window, the application title names it.
grep -qx "Hanoi's Tower Zarn" <<<"$resources" || fail "ZarnTower.exe's description is not the title"

# --- A desktop: Xvfb with openbox, which gives the window the focus. Wine is started on it
# from the first: a wine session begun without a display keeps its windows on none.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
  2>"$scratch/xvfb.log" &
pids+=($!)
wait_for 100 test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=:$(head -1 "$scratch/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)

wine wineboot -i >/dev/null 2>&1 || fail "wine cannot set up its prefix"
wineserver -w
out=$(cd "$folder" && wine ./ZarnTower.exe --version 2>/dev/null | tr -d '\r') || fail "--version failed"
[ "$out" = "ZarnTower $version" ] || fail "--version says '$out'"
out=$(cd "$folder" && wine ./ZarnTower.exe --help 2>/dev/null | tr -d '\r') || fail "--help failed"
grep -q '^Usage: ZarnTower.exe$' <<<"$out" || fail "--help does not show the usage: $out"
# What only the Linux build has: its command, its data directory and its manual page.
! grep -q 'zarntower\|data directory\|(6)' <<<"$out" || fail "--help describes another system: $out"
grep -q 'README.txt' <<<"$out" || fail "--help does not name the README: $out"

caption="Hanoi's Tower -- Zarn"
# The id of the window named $1, printed when it is on the screen.
viewable_window() {
  local id
  id=$(xwininfo -name "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$id" ] && grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$id" 2>/dev/null)" &&
    echo "$id"
}
window=
window_shown() {
  window=$(viewable_window "$caption")
}
game_gone() {
  ! xwininfo -name "$caption" >/dev/null 2>&1
}

colour=unknown
# The colour at a point of the window's client area, as "r g b".
colour_at() {
  import -window "$window" "$scratch/shot.png" 2>/dev/null || return 1
  colour=$(convert "$scratch/shot.png" -format \
    "%[fx:int(255*p{$1,$2}.r+.5)] %[fx:int(255*p{$1,$2}.g+.5)] %[fx:int(255*p{$1,$2}.b+.5)]" info:)
}
# The shipped picture is wood: brown, far from the grey of the window and the poles.
wood_at() {
  colour_at "$1" "$2" || return 1
  local r g b
  read -r r g b <<<"$colour"
  [ "$r" -gt "$g" ] && [ "$g" -gt "$b" ] && [ $((r - b)) -ge 60 ] && [ "$g" -ge 70 ]
}
not_wood_at() {
  ! wood_at "$1" "$2" && [ "$colour" != unknown ]
}

# Plate 1 of the first game, the top one of three on pole 1, covers 121..143 x 267..296 of the
# client area; at the foot of pole 3 it covers 697..719 x 327..356.
play_one_move_and_exit() {
  local where=$1
  wait_for 300 window_shown || fail "no game window $where"
  local geometry
  geometry=$(xwininfo -id "$window" | sed -n 's/^  Width: //p; s/^  Height: //p' | paste -sd x)
  [ "$geometry" = 841x481 ] || fail "the client area is $geometry $where, not 841x481"
  wait_for 100 wood_at 132 282 || fail "plate 1 does not show the picture $where: $colour"
  not_wood_at 708 342 || fail "pole 3 shows a plate before any move $where"
  xdotool mousemove --window "$window" 132 282 click 1
  sleep 0.3
  xdotool mousemove --window "$window" 700 150 click 1
  wait_for 50 wood_at 708 342 || fail "a click on plate 1 and one on pole 3 did not move it $where"
  not_wood_at 132 282 || fail "plate 1 is still on pole 1 after its move $where"
  cp "$scratch/shot.png" "$build/windows-$2.png"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+x
  wait_for 100 game_gone || fail "Alt+X did not end the game $where"
}

# The window's frame as Windows has it: fixed, with the system menu and a minimise box only, its
# outer edge at 259, 189; a resize and a maximise asked for leave the client area as it is.
check_frame() {
  local frame
  frame=$(probe frame "$caption")
  grep -qx 'thickframe 0 maximizebox 0 minimizebox 1 sysmenu 1' <<<"$frame" ||
    fail "the window's style is not a fixed frame with a minimise box only: $frame"
  grep -q '^window 259 189 ' <<<"$frame" || fail "the window's outer edge is not at 259, 189: $frame"
  grep -qx 'client 841 481' <<<"$frame" || fail "the client area is not 841 x 481: $frame"
  frame=$(probe resize "$caption" 1000 700)
  [ "$frame" = "client 841 481" ] || fail "a resize to 1000 x 700 gave $frame"
  frame=$(probe maximize "$caption")
  grep -qx 'client 841 481' <<<"$frame" || fail "a maximise gave $frame"
  frame=$(probe frame "$caption")
  grep -q '^window 259 189 847 506$' <<<"$frame" || fail "a maximise moved the window: $frame"
  import -window root "$build/windows-maximised.png" 2>/dev/null || true
}

# --- The game from the zip, started in its folder.
(cd "$folder" && exec wine ./ZarnTower.exe) >"$scratch/game.log" 2>&1 &
game=$!
pids+=("$game")
wait_for 300 window_shown || fail "no game window from the zip"
check_frame
play_one_move_and_exit "from the zip" zip
wait "$game" || fail "the game from the zip ended with status $?"

# --- The error box: a picture that is no JPEG is reported while the window is created, by a box
# of its own, and again by Start/Restart, by a box the shown window owns and keeps above it.
box_caption="Hanoi's Tower Zarn"
box=
box_shown() {
  box=$(viewable_window "$box_caption")
}
box_gone() {
  ! box_shown
}
close_box() {
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  wait_for 100 box_gone || fail "Enter did not close the error box $1"
}
broken=$scratch/broken/$name
mkdir -p "$broken"
cp "$exe" "$broken/"
echo 'no picture' >"$broken/Zarn.jpg"
(cd "$broken" && exec wine ./ZarnTower.exe) >"$scratch/broken.log" 2>&1 &
game=$!
pids+=("$game")
wait_for 300 box_shown || fail "no error box for a picture that is no JPEG"
owner=$(probe owner "$box_caption")
[ "$owner" = - ] || fail "the box shown while the window is created is owned by '$owner'"
close_box "shown while the window is created"
wait_for 300 window_shown || fail "no game window after the error box"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+s
wait_for 100 box_shown || fail "Start/Restart showed no error box"
owner=$(probe owner "$box_caption")
[ "$owner" = "$caption" ] || fail "the box shown by Start/Restart is owned by '$owner'"
# A click on the main window's title bar leaves the box above it.
xdotool mousemove --window "$window" 300 -10 click 1
sleep 0.5
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')
# A window's place in the window manager's stacking, from the bottom; 0 when it is not there.
stacked_at() {
  local i=0 id
  for id in $stacking; do
    i=$((i + 1))
    [ $((id)) -eq $(($1)) ] && echo "$i" && return
  done
  echo 0
}
box_at=$(stacked_at "$box")
window_at=$(stacked_at "$window")
import -window root "$build/windows-errorbox.png" 2>/dev/null || true
[ "$window_at" -gt 0 ] && [ "$box_at" -gt "$window_at" ] ||
  fail "a click on the window's title bar put the box below it: $stacking"
close_box "shown by Start/Restart"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
wait_for 100 game_gone || fail "Alt+X did not end the game after the error box"
wait "$game" || fail "the game with a broken picture ended with status $?"

# --- The error box centred on the window, frame on frame as Windows has them (GetWindowRect),
# within a pixel: the box of a failed Start/Restart, and that of "abc" pasted into the field.
command -v xclip >/dev/null || fail "xclip is missing: scripts/check installs what this check needs"
# The outer rectangle of the window captioned $1, "left top width height".
outer_of() {
  probe frame "$1" | sed -n 's/^window //p'
}
box_centred() {
  local b w bx by bw bh wx wy ww wh dx dy
  b=$(outer_of "$box_caption")
  w=$(outer_of "$caption")
  read -r bx by bw bh <<<"$b" && read -r wx wy ww wh <<<"$w" ||
    fail "no rectangle of the box $1 ('$b') or of the window ('$w')"
  dx=$(((2 * bx + bw) - (2 * wx + ww)))
  dy=$(((2 * by + bh) - (2 * wy + wh)))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
    fail "the box $1 ($b) is off the centre of the window ($w) by $dx/2, $dy/2 px"
}
(cd "$broken" && exec wine ./ZarnTower.exe) >"$scratch/centred.log" 2>&1 &
game=$!
pids+=("$game")
wait_for 300 box_shown || fail "no error box for a picture that is no JPEG"
close_box "shown while the window is created"
wait_for 300 window_shown || fail "no game window after the error box"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+s
wait_for 100 box_shown || fail "Start/Restart showed no error box"
sleep 0.5
box_centred "of Start/Restart"
import -window root "$build/windows-errorbox-centred.png" 2>/dev/null || true
close_box "shown by Start/Restart"
cp "$folder/Zarn.jpg" "$broken/Zarn.jpg"
printf abc | xclip -selection clipboard -loops 1 &
pids+=($!)
xdotool windowactivate --sync "$window" 2>/dev/null || true
# Within the field, at 424..496 x 392..412 of the client area; its text replaced by the paste.
xdotool mousemove --window "$window" 450 406 click 1
xdotool key --clearmodifiers End BackSpace shift+Insert Return
wait_for 100 box_shown || fail "abc pasted and Enter showed no error box"
sleep 0.5
box_centred "of abc"
close_box "of abc"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
wait_for 100 game_gone || fail "Alt+X did not end the game after the centred boxes"
wait "$game" || fail "the game of the centred boxes ended with status $?"

# --- The installer, silently, for all users.
# The files of the Windows side, but for the temporary folders, where the uninstaller runs a copy
# of itself that Windows removes at the next start.
files() {
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune \
    -o -print | sort)
}
files >"$scratch/before"
wine "$setup" /S || fail "the installer failed"
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/ZarnTower"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZarnTower.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZarnTower'
for file in ZarnTower.exe Zarn.jpg README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file into Program Files"
done
cmp -s "$installed/ZarnTower.exe" "$exe" || fail "the installed ZarnTower.exe is not the zip's"
[ -f "$shortcut" ] || fail "the installer made no Start menu shortcut"
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName REG_SZ ZarnTower" "DisplayVersion REG_SZ $version" \
  "Publisher REG_SZ The ZarnTower developers" \
  'DisplayIcon REG_SZ C:\Program Files\ZarnTower\ZarnTower.exe,0' \
  'UninstallString REG_SZ "C:\Program Files\ZarnTower\Uninstall.exe"'; do
  grep -qF "$value" <<<"$(sed 's/^ *//; s/  */ /g' <<<"$entry")" \
    || fail "the Add/Remove Programs entry lacks '$value': $entry"
done
size=$(sed -n 's/^ *EstimatedSize *REG_DWORD *0x\([0-9a-f]*\).*/\1/p' <<<"$entry")
[ -n "$size" ] && [ $((16#$size)) -ge 10000 ] || fail "the entry's size is '${size:-missing}'"

# --- The installed game, started through its shortcut, which names the folder it runs in.
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\ZarnTower.lnk' \
  >"$scratch/start.log" 2>&1 || fail "the shortcut does not start: $(cat "$scratch/start.log")"
play_one_move_and_exit "from the Start menu" installed

# --- The uninstaller, silently: nothing the installer made stays.
wine "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(ls -A "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu shortcut"
files >"$scratch/after"
diff "$scratch/before" "$scratch/after" >&2 || fail "the uninstaller left files behind (above)"
if wine reg query "$key" >/dev/null 2>&1; then
  fail "the uninstaller left the Add/Remove Programs entry"
fi

# --- A player's own picture in place of the game's: the uninstaller keeps it and its folder,
# and says so at its end. Once silently, once as a player sees it.
own_picture() {
  wine "$setup" /S || fail "the installer failed"
  wineserver -w
  convert -size 40x30 xc:red "$installed/Zarn.jpg"
  cp "$installed/Zarn.jpg" "$scratch/own.jpg"
}
kept_only_own_picture() {
  [ "$(ls -A "$installed")" = Zarn.jpg ] || fail "after uninstalling, the folder holds: $(ls -A "$installed")"
  cmp -s "$installed/Zarn.jpg" "$scratch/own.jpg" || fail "the kept Zarn.jpg is not the player's"
  [ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu shortcut"
  rm "$installed/Zarn.jpg"
  rmdir "$installed"
}
own_picture
wine "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
wineserver -w
kept_only_own_picture

own_picture
# Its caption, as NSIS words it (with a blank at its end).
uninstaller=
uninstaller_window=
uninstaller_shown() {
  # The whole tree first: a grep that stops at its match would leave xwininfo writing into a
  # closed pipe, and with pipefail its end by SIGPIPE would count as no match.
  local tree line
  tree=$(xwininfo -root -tree) || return 1
  line=$(grep -m 1 "\"ZarnTower $version Uninstall *\"" <<<"$tree") || return 1
  uninstaller=$(sed -n 's/.*"\(ZarnTower [^"]*\)".*/\1/p' <<<"$line")
  uninstaller_window=$(awk '{ print $1 }' <<<"$line")
}
# Enter, as the player presses it in the uninstaller's window.
press_enter_in_uninstaller() {
  xdotool windowactivate --sync "$uninstaller_window" 2>/dev/null || true
  xdotool key --clearmodifiers Return
}
uninstaller_says() {
  grep -q "$1" <<<"$(probe texts "$uninstaller")"
}
wine "$installed/Uninstall.exe" >"$scratch/uninstall.log" 2>&1 &
pids+=($!)
wait_for 600 uninstaller_shown ||
  fail "the uninstaller shows no window; the windows are:" \
    "$(xwininfo -root -tree | grep -o '"[^"]*"' | sort -u | tr '\n' ' ')" \
    "; it said: $(tr '\n' ' ' <"$scratch/uninstall.log")"
# Its confirmation, passed with Enter; its work done, it shows its end page.
wait_for 100 uninstaller_says 'Click Uninstall' || fail "the uninstaller shows no confirmation"
press_enter_in_uninstaller
wait_for 200 uninstaller_says 'Your own picture Zarn.jpg was kept' ||
  fail "the uninstaller's end does not say the picture was kept: $(probe texts "$uninstaller")"
import -window root "$build/windows-uninstalled.png" 2>/dev/null || true
press_enter_in_uninstaller
wait_for 100 bash -c "! xwininfo -id $uninstaller_window >/dev/null 2>&1" ||
  fail "Finish did not close the uninstaller"
wineserver -w
kept_only_own_picture
echo "check_windows: all passed"
