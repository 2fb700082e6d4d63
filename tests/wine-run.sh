#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# wine-run.sh PROGRAM.exe [ARGS]: runs a Windows test program under wine for CTest. Under wine a
# test program's output does not reach a pipe, so QtTest writes its log to a file, shown after.
set -uo pipefail
program=$1
shift
# Wine hands Windows programs no QT_ variable of this environment, but one named WINEQT_.
while IFS='=' read -r -d '' name value; do
  [[ $name == QT_* ]] && export "WINE$name=$value"
done < <(env -0)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
windows_log=$(winepath -w "$log" 2>/dev/null) ||
  { echo "wine-run.sh: wine cannot name $log" >&2; exit 1; }
WINEDEBUG=-all wine "$program" "$@" -o "$windows_log,txt"
status=$?
tr -d '\r' <"$log"
exit "$status"
