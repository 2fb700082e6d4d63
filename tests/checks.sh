# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# checks.sh: what the shell checks of the Linux build share; sourced by them.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to 10 s for a command to succeed.
wait_for() {
  local i
  for i in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
