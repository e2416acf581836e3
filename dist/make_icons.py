#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the desktop icon of Varnholt in the hicolor sizes, each drawn for its size.

Run it from anywhere: python3 dist/make_icons.py
It rewrites dist/icons/hicolor/NxN/apps/varnholt.png with the drawing helpers of
res/pictures/make_pictures.py: the program's own 16-pixel icon, pixel by pixel, and the keyhole
plate of its logo drawn afresh at every larger size (screws only where they are more than
smudges, corners rounded in proportion).
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "res" / "pictures"))

import make_pictures as pictures  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def desktop_icon(size):
    """The icon at one size: below 20 pixels the pixel map, else the logo drawn at that size."""
    if size < 20:
        return pictures.pixel_art(pictures.KEYHOLE_PLATE)
    # Rounder corners on the large icons, as desktops draw them; a plate that fills the square.
    return pictures.logo(size, size, 128 + size, radius=max(2.5, size * 0.17))


def main():
    """Draws and writes every size."""
    for size in SIZES:
        path = HERE / "icons" / "hicolor" / f"{size}x{size}" / "apps" / "varnholt.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        pictures.write_png(path, desktop_icon(size))


if __name__ == "__main__":
    main()
