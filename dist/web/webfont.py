#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
"""webfont.py SOURCE OUTPUT: the face the page's program brings, Liberation Sans cut down to the
characters it can show: its own texts and Qt's (printable ASCII), and whatever a player pastes
into the field, which its error box repeats: the characters of Windows' Western code page, whose
"MS Sans Serif" the window asks for (Latin-1 with the euro sign, typographic quotes and dashes,
and the ellipsis Qt draws in shortened texts). Anything else is drawn as the face's empty box.
The cut face is a modified version under the font's licence, which reserves the name
"Liberation", so it gets a name of its own, FAMILY. Needs Debian's python3-fonttools."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "ZarnTower Sans"
# The code page without its control characters; five of its bytes stand for nothing.
CHARACTERS = [ord(c) for c in bytes([*range(0x20, 0x7F), *range(0x80, 0x100)])
              .decode("cp1252", errors="ignore")]


def main(source, output):
    options = subset.Options()
    # The empty box for a character the face lacks, rather than nothing.
    options.notdef_outline = True
    # The copyright and the licence stay with the face; its names are replaced below.
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    # The font editor's time stamp, which the subsetter cannot cut and would only warn about.
    options.drop_tables += ["FFTM"]
    font = TTFont(source, recalcTimestamp=False)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=CHARACTERS)
    cutter.subset(font)
    names = font["name"]
    postscript = FAMILY.replace(" ", "") + "-Regular"
    for name_id, text in ((1, FAMILY), (3, postscript), (4, FAMILY + " Regular"),
                          (6, postscript)):
        names.removeNames(nameID=name_id)
        names.setName(text, name_id, 3, 1, 0x409)
    font.save(output)


if __name__ == "__main__":
    main(*sys.argv[1:])
