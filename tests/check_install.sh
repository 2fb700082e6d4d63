#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# check_install.sh BUILD_DIR: installs the build into a scratch root and checks the installed
# desktop files, then builds the Debian package and checks what it unpacks to.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

check_tree() {
  local root=$1 prefix=$2
  local app=$root$prefix/share/applications/org.example.ZarnTower.desktop
  local meta=$root$prefix/share/metainfo/org.example.ZarnTower.metainfo.xml
  [ -x "$root$prefix/bin/ZarnTower" ] || fail "no executable in $root$prefix/bin"
  [ -f "$root$prefix/share/zarntower/Zarn.jpg" ] || fail "no plate picture in the data directory"
  cmp -s "$root$prefix/share/zarntower/Zarn.jpg" "$(dirname "$0")/../resources/Zarn.jpg" \
    || fail "the installed plate picture differs from the shipped one"
  for size in 32 48 64 128 256; do
    local icon=$root$prefix/share/icons/hicolor/${size}x${size}/apps/org.example.ZarnTower.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size x $size PNG"
  done
  desktop-file-validate "$app" || fail "desktop-file-validate rejects the launcher"
  appstreamcli validate --no-net "$meta" >/dev/null || fail "appstreamcli rejects the metainfo"
  # Started from a menu, the game must find its picture: the launcher starts it there.
  grep -qx "Path=$prefix/share/zarntower" "$app" || fail "the launcher does not start in the data directory"
  grep -qx "Exec=$prefix/bin/ZarnTower" "$app" || fail "the launcher does not start the installed program"
}

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$scratch/root" cmake --install "$build" >/dev/null
check_tree "$scratch/root" "$prefix"

(cd "$build" && cpack -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/zarntower_*.deb)
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package's dependencies were not computed"
dpkg-deb -f "$deb" Depends | grep -q 'libjpeg62-turbo' || fail "the package does not depend on libjpeg"
dpkg -x "$deb" "$scratch/unpacked"
check_tree "$scratch/unpacked" /usr
echo "install and package: ok"
