#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# make_test_pictures.sh: writes the test pictures that Qt cannot write itself: an
# arithmetic-coded and a CMYK JPEG, and a GIF. Needs cjpeg (libjpeg-turbo-progs) and ImageMagick.
set -euo pipefail
out=tests/pictures
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 64x48 gradient:orange-brown -swirl 90 "ppm:$tmp/base.ppm"
cjpeg -arithmetic "$tmp/base.ppm" > "$out/arithmetic.jpg"
convert "$tmp/base.ppm" -colorspace CMYK -strip "$out/cmyk.jpg"
convert "$tmp/base.ppm" -strip "$out/picture.gif"
