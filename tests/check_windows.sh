#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# check_windows.sh BUILD_DIR: the Windows build as a player meets it, under wine on its own Xvfb
# with a window manager: the executable's imports, --help and --version; the game from the zip,
# beside its picture (caption, its fixed frame and place, client size, the plates, one move by
# clicks, Alt+X); the error box, alone while the window is created and owned by it after; then
# the installer run silently, the game started through its Start menu shortcut, and the
# uninstaller run silently, after which nothing the installer made is left; an uninstall that
# finds the picture changed, which keeps it and says so; and last the window on a small screen.
# Also: the header, the manifest, the licences and the console companion at a prompt; installing
# again over a changed picture and over the shipped one; the installer and the uninstaller with
# the game running.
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

# --- What Windows reads of the executable before it starts it: the header names Windows 10 as
# the oldest system, and the manifest the systems it was made for, that it draws at each
# monitor's own pixel density, and that it runs with the rights of whoever starts it.
for field in "MajorOSystemVersion 10" "MinorOSystemVersion 0" "MajorSubsystemVersion 10" \
  "MinorSubsystemVersion 0"; do
  grep -q "^${field% *}[[:space:]]*${field#* }\$" <<<"$headers" ||
    fail "ZarnTower.exe's header does not say $field: $(grep "^${field% *}" <<<"$headers")"
done
# The manifest is resource 1 of type 24 (RT_MANIFEST), in UTF-8.
grep -Eq '^[0-9a-f]+   Entry: ID: 0x000018,' <<<"$headers" || fail "ZarnTower.exe has no manifest resource"
manifest=$(x86_64-w64-mingw32-strings -a -n 6 "$exe" | sed -n '/<assembly /,/<\/assembly>/p')
for part in '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
  '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>' 'level="asInvoker"'; do
  grep -qF "$part" <<<"$manifest" || fail "ZarnTower.exe's manifest lacks $part: $manifest"
done
# The console companion a command prompt runs for "ZarnTower", and waits for.
grep -q 'Subsystem.*(Windows CUI)' <<<"$(x86_64-w64-mingw32-objdump -p "$folder/ZarnTower.com")" ||
  fail "ZarnTower.com is no console program"

# --- The licences of what the executable links in, and README.txt naming their sources.
licence_has() {
  [ -s "$folder/licences/$1" ] || fail "the zip holds no licences/$1"
  grep -q "$2" "$folder/licences/$1" || fail "licences/$1 does not say '$2'"
}
licence_has LGPL-3.txt 'GNU LESSER GENERAL PUBLIC LICENSE'
licence_has GPL-3.txt 'GNU GENERAL PUBLIC LICENSE'
licence_has qt6-base.txt 'Upstream-Name: qtbase'
licence_has libjpeg-turbo.txt 'Upstream-Name: libjpeg-turbo'
licence_has mingw-w64.txt 'winpthreads'
licence_has gcc-mingw-w64.txt 'GCC RUNTIME LIBRARY EXCEPTION'
readme=$(tr -d '\r' <"$folder/README.txt")
for package in qt6-base libjpeg-turbo mingw-w64 gcc-mingw-w64; do
  grep -Eq "^ +$package [0-9][0-9A-Za-z.+~:-]*\$" <<<"$readme" ||
    fail "README.txt names no Debian source $package with its version"
done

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

# --- Never maximised: ShowWindow and a posted SC_MAXIMIZE leave the window restored, where and
# as large as it was, its system menu with Restore greyed and Move enabled, its caption draggable.
# The open menu's items from the top, each "enabled" or "greyed", read from the screen inside the
# menu's border: an item is a run of rows with ink in them, black for an enabled item's text and
# grey for a greyed one's, or white on the highlight's blue for the selected item, if enabled;
# runs of a row or two are underlines and separators.
menu_items() {
  local menu x y w h
  menu=$(probe menu) || return 1
  read -r _ x y w h <<<"$menu"
  import -window root "$scratch/menu.png" 2>/dev/null || return 1
  convert "$scratch/menu.png" -crop "$((w - 8))x$((h - 8))+$((x + 4))+$((y + 4))" +repage \
    -depth 8 txt:- |
    sed -n 's/^[0-9]*,\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk '
      function flush() {
        if (rows >= 4) print (enabled ? "enabled" : "greyed")
        rows = 0; enabled = 0
      }
      function row_done() {
        if (ink) { rows++; if (black || (blue && white)) enabled = 1 } else flush()
        ink = black = white = blue = 0
      }
      $1 != y { if (NR > 1) row_done(); y = $1 }
      {
        r = $2; g = $3; b = $4
        hi = r; if (g > hi) hi = g; if (b > hi) hi = b
        lo = r; if (g < lo) lo = g; if (b < lo) lo = b
        if (hi < 80) { ink = 1; black = 1 }
        else if (b > r + 60) blue = 1
        else if (lo > 245) white = 1
        else if (hi - lo < 16 && hi > 80 && hi < 200) ink = 1
        if (blue && white) ink = 1
      }
      END { row_done(); flush() }' | paste -sd ' '
}
check_never_maximised() {
  local how frame items
  for how in showmax postmax; do
    frame=$(probe "$how" "$caption")
    [ "$frame" = $'zoomed 0\nwindow 259 189 847 506' ] ||
      fail "$how left the window maximised or moved it: $frame"
  done
  # The window manager knows it unmaximised too.
  ! xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED ||
    fail "the window manager has the window maximised: $(xprop -id "$window" _NET_WM_STATE)"
  # The caption, dragged by 40, 30, moves the window so far.
  xdotool mousemove --window "$window" 300 -10
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove_relative 20 15
  sleep 0.2
  xdotool mousemove_relative 20 15
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
  frame=$(probe frame "$caption")
  grep -q '^window 299 219 847 506$' <<<"$frame" ||
    fail "the caption, dragged, moved the window so: $frame"
  probe place "$caption" 259 189 >/dev/null
  # Openbox takes Alt+Space for its own menu: the system menu is opened as the key opens it.
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  probe sysmenu "$caption"
  wait_for 50 probe menu >/dev/null || fail "the window's system menu did not open"
  sleep 0.3
  items=$(menu_items)
  cp "$scratch/menu.png" "$build/windows-menu.png"
  xdotool key Escape
  wait_for 50 bash -c "! wine '$winprobe' menu >/dev/null 2>&1" || fail "Escape left the system menu open"
  # Restore, Move, Size, Minimize, Maximize, Close and wine's About Wine.
  [[ $items == "greyed enabled greyed enabled greyed enabled"* ]] ||
    fail "the system menu after a maximise is not that of a restored window: $items"
}

# --- The game from the zip, started in its folder.
(cd "$folder" && exec wine ./ZarnTower.exe) >"$scratch/game.log" 2>&1 &
game=$!
pids+=("$game")
wait_for 300 window_shown || fail "no game window from the zip"
check_frame
check_never_maximised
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

# --- "ZarnTower" typed at a command prompt in the game's folder: the prompt runs the console
# companion, which passes on the game's answer before the prompt goes on, and for no option
# starts the game and returns while it runs.
# What the prompt printed, read from a file: a game the prompt started may hold what it inherited.
prompt() {
  (cd "$folder" && timeout 30 wine cmd /c "$1") >"$scratch/prompt.log" 2>/dev/null
  tr -d '\r' <"$scratch/prompt.log"
}
out=$(prompt 'ZarnTower --version & echo after')
[ "$out" = "ZarnTower $version"$'\n'after ] || fail "'ZarnTower --version' at a prompt gave: $out"
out=$(prompt 'ZarnTower --help & echo after')
grep -q '^Usage: ZarnTower.exe$' <<<"$out" && [ "$(tail -n 1 <<<"$out")" = after ] ||
  fail "'ZarnTower --help' at a prompt gave: $out"
out=$(prompt 'ZarnTower --help >help.txt & type help.txt & del help.txt')
grep -q '^Usage: ZarnTower.exe$' <<<"$out" || fail "'ZarnTower --help' put into a file gave: $out"
out=$(prompt 'ZarnTower & echo after')
[ "$out" = after ] || fail "'ZarnTower' at a prompt gave: $out"
wait_for 300 window_shown || fail "'ZarnTower' at a prompt started no game"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
wait_for 100 game_gone || fail "Alt+X did not end the game started at a prompt"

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
# The companion and the licences as in the zip (the uninstaller's check below sees them go).
cmp -s "$installed/ZarnTower.com" "$folder/ZarnTower.com" ||
  fail "the installed ZarnTower.com is not the zip's"
diff -r "$folder/licences" "$installed/licences" >&2 ||
  fail "the installed licences are not the zip's (above)"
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
# --- Installing again over the installed game: the programs and texts are put down anew, a
# picture of the player's own stays and the last page says so, and the picture installed
# before, unchanged, is put down anew without a word of it.
# NSIS captions a wizard's pages "<name> Setup" or "<name> Setup " (with a blank at its end), and
# its boxes without the blank: a window is looked for under its caption, then with the blank.
named_window() {
  local tree caption
  tree=$(xwininfo -root -tree) || return 1
  for caption in "$1" "$1 "; do
    grep -F "\"$caption\"" <<<"$tree" | awk 'NR == 1 { print $1; found = 1 } END { exit !found }' &&
      return 0
  done
  return 1
}
window_texts() {
  probe texts "$1" || probe texts "$1 "
}
window_says() {
  grep -qF "$2" <<<"$(window_texts "$1")"
}
key_in_window() {
  local id
  id=$(named_window "$1") || return 1
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
}
setup_wizard="ZarnTower $version Setup"
# Runs the installer as a player does, with Enter through its pages, and leaves the texts of
# its last page in $scratch/finish.txt; the game it offers to start is not started.
install_as_player() {
  wine "$setup" >"$scratch/setup.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local page
  for page in 'Welcome to' 'I &Agree' '&Install'; do
    wait_for 300 window_says "$setup_wizard" "$page" ||
      fail "the installer shows no page with '$page': $(window_texts "$setup_wizard")"
    key_in_window "$setup_wizard" Return
  done
  wait_for 300 window_says "$setup_wizard" 'Completing' || fail "the installer shows no last page"
  window_texts "$setup_wizard" >"$scratch/finish.txt"
  [ -z "${1:-}" ] || import -window root "$build/$1" 2>/dev/null || true
  key_in_window "$setup_wizard" alt+r
  key_in_window "$setup_wizard" Return
  wait_for 100 bash -c "! xwininfo -name '$setup_wizard' && ! xwininfo -name '$setup_wizard '" \
    >/dev/null 2>&1 ||
    fail "Finish did not close the installer"
  wait "$pid" || fail "the installer, run as a player, ended with status $?"
}
wine "$setup" /S || fail "the installer failed"
wineserver -w
shipped=$scratch/shipped.jpg
cp "$installed/Zarn.jpg" "$shipped"
convert -size 40x30 xc:red "$installed/Zarn.jpg"
cp "$installed/Zarn.jpg" "$scratch/own.jpg"
echo changed >"$installed/README.txt"
wine "$setup" /S || fail "the installer failed over an installed game"
wineserver -w
cmp -s "$installed/Zarn.jpg" "$scratch/own.jpg" || fail "installing again replaced the player's picture"
cmp -s "$installed/README.txt" "$folder/README.txt" || fail "installing again left README.txt as it was"
install_as_player windows-reinstalled.png
grep -q 'Your own picture Zarn.jpg was kept' "$scratch/finish.txt" ||
  fail "installing again over the player's picture does not say it was kept: $(cat "$scratch/finish.txt")"
cmp -s "$installed/Zarn.jpg" "$scratch/own.jpg" || fail "installing again replaced the player's picture"
# The shipped picture, dated 2001: put down anew, it has the later time the installer gives it.
cp "$shipped" "$installed/Zarn.jpg"
touch -d 2001-01-01 "$installed/Zarn.jpg"
cp -p "$installed/Zarn.jpg" "$scratch/before.jpg"
install_as_player
grep -q 'has been installed' "$scratch/finish.txt" && ! grep -q 'kept' "$scratch/finish.txt" ||
  fail "installing again over the shipped picture says: $(cat "$scratch/finish.txt")"
cmp -s "$installed/Zarn.jpg" "$shipped" && [ "$installed/Zarn.jpg" -nt "$scratch/before.jpg" ] ||
  fail "installing again did not put the shipped picture down anew"

# --- While the game runs, the installer and the uninstaller change nothing: silently they wait
# a few seconds and end with a non-zero code; a player is asked to close the game, with Retry
# and Cancel.
install_state() {
  (cd "$installed" && find . -type f -exec md5sum {} + | sort)
  [ ! -e "$shortcut" ] || echo "shortcut"
  wine reg query "$key" 2>/dev/null | tr -d '\r'
}
start_installed_game() {
  wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\ZarnTower.lnk' \
    >"$scratch/start.log" 2>&1 || fail "the shortcut does not start: $(cat "$scratch/start.log")"
  wait_for 300 window_shown || fail "no game window from the Start menu $1"
}
close_game() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+x
  wait_for 100 game_gone || fail "Alt+X did not end the game $1"
}
unchanged_while_running() {
  [ "$(install_state)" = "$running_state" ] || {
    diff <(echo "$running_state") <(install_state) >&2 || true
    fail "$1 while the game runs changed what was installed (above)"
  }
}
# A game from elsewhere, the zip, counts as well: its mark, not its files, says it runs.
(cd "$folder" && exec wine ./ZarnTower.exe) >"$scratch/game.log" 2>&1 &
pids+=($!)
wait_for 300 window_shown || fail "no game window from the zip to install under"
running_state=$(install_state)
status=0
wine "$setup" /S >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the installer ran through while the game from the zip runs"
unchanged_while_running "the installer, silently, with the game from the zip"
close_game "from the zip, to install under"
start_installed_game "to install and uninstall under"
running_state=$(install_state)
status=0
wine "$setup" /S >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the installer ran through while the game runs"
unchanged_while_running "the installer, silently,"
# Run in place (_?=), the uninstaller's code is its caller's to see: run from its copy in the
# temporary folder, as /S alone runs it, it ends after the one started.
printf '@"C:\\Program Files\\ZarnTower\\Uninstall.exe" /S _?=C:\\Program Files\\ZarnTower\r\n@exit /b %%errorlevel%%\r\n' \
  >"$scratch/uninstall-here.cmd"
status=0
wine cmd /c "$(winepath -w "$scratch/uninstall-here.cmd")" >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the uninstaller, run in place, ran through while the game runs"
unchanged_while_running "the uninstaller, run in place,"
wine "$installed/Uninstall.exe" /S || fail "the uninstaller did not start"
# Whether the copy NSIS runs in the temporary folder has ended, in this check's wine prefix.
copy_ended() {
  local pid
  for pid in $(pgrep -f '~nsu.*\.tmp.Un\.exe'); do
    ! grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null || return 1
  done
}
wait_for 300 copy_ended || fail "the uninstaller's copy did not end while the game runs"
unchanged_while_running "the uninstaller, silently,"
# As a player: asked at once, Retry asks again while the game runs, and goes on once it ended.
wine "$installed/Uninstall.exe" >"$scratch/uninstall.log" 2>&1 &
pids+=($!)
box_caption_uninstall="ZarnTower $version Uninstall"
wait_for 300 window_says "$box_caption_uninstall" 'ZarnTower is running' ||
  fail "the uninstaller does not ask to close the running game: $(window_texts "$box_caption_uninstall")"
window_says "$box_caption_uninstall" '&Retry' && window_says "$box_caption_uninstall" 'Cancel' ||
  fail "the uninstaller's question has no Retry and Cancel: $(window_texts "$box_caption_uninstall")"
import -window root "$build/windows-running.png" 2>/dev/null || true
key_in_window "$box_caption_uninstall" Return
sleep 1
wait_for 100 window_says "$box_caption_uninstall" 'ZarnTower is running' ||
  fail "Retry while the game runs did not ask again"
unchanged_while_running "the uninstaller, asked,"
close_game "before uninstalling"
key_in_window "$box_caption_uninstall" Return
wait_for 300 window_says "$box_caption_uninstall" 'Click Uninstall' ||
  fail "Retry after the game ended shows no confirmation: $(window_texts "$box_caption_uninstall")"
key_in_window "$box_caption_uninstall" Return
wait_for 300 window_says "$box_caption_uninstall" 'has been uninstalled' ||
  fail "the uninstaller's end does not say it uninstalled: $(window_texts "$box_caption_uninstall")"
key_in_window "$box_caption_uninstall" Return
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller, retried, left $(ls -A "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstaller, retried, left the Start menu shortcut"
# The installer, as a player starts it while the game runs: asked at once; Cancel ends it.
wine "$setup" /S || fail "the installer failed"
wineserver -w
start_installed_game "to install under"
running_state=$(install_state)
wine "$setup" >"$scratch/setup.log" 2>&1 &
setup_pid=$!
pids+=("$setup_pid")
box_caption_setup="ZarnTower $version Setup"
wait_for 300 window_says "$box_caption_setup" 'ZarnTower is running' ||
  fail "the installer does not ask to close the running game: $(window_texts "$box_caption_setup")"
import -window root "$build/windows-running-setup.png" 2>/dev/null || true
key_in_window "$box_caption_setup" Escape
status=0
wait "$setup_pid" || status=$?
[ "$status" -ne 0 ] || fail "the installer, cancelled, ended with status 0"
unchanged_while_running "the installer, cancelled,"
close_game "after the installer was cancelled"
wine "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(ls -A "$installed")"

# --- A small screen at 120 dpi: 1366 x 768, with a panel that keeps the work area 40 pixels short
# of its foot, on a desktop and in a wine prefix of its own. The window's frame, 1057 x 631 device
# pixels at 120 dpi, cannot stand at 324, 236 (259, 189 in logical pixels): it is moved up and
# left just enough to be whole on the work area.
command -v xmessage >/dev/null || fail "xmessage is missing: scripts/check installs what this check needs"
wineserver -k 2>/dev/null || true
export WINEPREFIX="$scratch/small-wine"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$scratch/small-display" \
  2>"$scratch/small-xvfb.log" &
pids+=($!)
wait_for 100 test -s "$scratch/small-display" ||
  fail "the small Xvfb did not start: $(cat "$scratch/small-xvfb.log")"
export DISPLAY=:$(head -1 "$scratch/small-display")
openbox >/dev/null 2>&1 &
pids+=($!)
# A window mapped while openbox takes up the windows there may stay unmanaged, its struts unread:
# the panel comes once openbox has named itself, and a moment after.
wait_for 100 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start on the small screen"
sleep 1
xmessage -name zarn-panel -geometry 1366x40+0+728 panel >/dev/null 2>&1 &
pids+=($!)
panel_struts() {
  xprop -name zarn-panel -f _NET_WM_STRUT_PARTIAL 32c \
    -set _NET_WM_STRUT_PARTIAL '0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1365' 2>/dev/null &&
    xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1366, 728'
}
wait_for 100 panel_struts || fail "the panel does not keep the work area short: $(xprop -root _NET_WORKAREA)"
wine wineboot -i >/dev/null 2>&1 || fail "wine cannot set up the small screen's prefix"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1 ||
  fail "cannot set wine's dots per inch"
wineserver -w
area=$(probe workarea)
[ "$area" = "workarea 0 0 1366 728" ] || fail "the small screen's work area is not 1366 x 728: $area"
(cd "$folder" && exec wine ./ZarnTower.exe) >"$scratch/small.log" 2>&1 &
game=$!
pids+=("$game")
wait_for 300 window_shown || fail "no game window on the small screen"
sleep 0.5
frame=$(probe frame "$caption")
import -window root "$build/windows-smallscreen.png" 2>/dev/null || true
grep -q '^window 309 97 1057 631$' <<<"$frame" ||
  fail "on the small screen the window is not whole on the work area: $frame"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+x
wait_for 100 game_gone || fail "Alt+X did not end the game on the small screen"
wait "$game" || fail "the game on the small screen ended with status $?"

echo "check_windows: all passed"
