#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# x11-run.sh PROGRAM [ARGS]: runs a test program on Qt's X11 platform, on an Xvfb of its own, for
# what only X11 has, as its primary selection; the other tests run offscreen.
set -uo pipefail
fail() {
  echo "x11-run.sh: $*" >&2
  exit 1
}
command -v Xvfb >/dev/null || fail "Xvfb is missing: scripts/check installs it"
scratch=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# Without -noreset the server resets whenever its last client leaves.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" \
  2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
# A session bus that is not there: with none named, libdbus would start one through the X display
# (dbus-launch), which would outlive the test, and where it cannot it leaks what it read.
DISPLAY=:$(head -1 "$scratch/display") QT_QPA_PLATFORM=xcb \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" "$@"
