#!/usr/bin/env python3
"""Writes the gallery's movies, palette and image files into data/gallery.

Each movie is a list of (order code, frames) steps; a step longer than 255 frames continues in
"no change" (255) pairs. The running time counts 1/70 s a frame and 50 frames' time a fade.
Run from the repository's root: tools/compose_gallery.py
"""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gallery")

# Order codes.
SCROLL_LEFT, SCROLL_RIGHT, SCROLL_DOWN, SCROLL_UP = 1, 2, 3, 4
ROT_UP, ROT_DOWN, PLASMA1, PLASMA2, CIRCUIT, RANDOM = 5, 6, 7, 8, 9, 10
DEC_PLASMA, INC_PLASMA, MECHANO, INT_XY, INT_X, INT_Y = 11, 12, 13, 14, 15, 16
OFFSET_PLASMA, INT_NX, INT_NY, INCSORT, CIRCUIT2, ICE = 17, 18, 19, 20, 21, 22
LINES, GRID_PLASMA, GRID_ROT, CRYSTAL, CLOUDS, DESTRUCT = 23, 24, 25, 26, 27, 28
INC_SHIFTED, BUBBLES, NOP, INT_XTY, INT_NXTY = 29, 30, 32, 36, 37
START_PAL, VULCANO, NEON, CHROM, RADAR, MYSTIC, LIGHT = 50, 51, 52, 53, 54, 55, 56
SOFT, LANDSCAPE, FIKTIV, SYSTEM, BLACKWHITE, DOSPAL = 57, 58, 59, 60, 61, 62
BIG, SMALL, LEAD_STEP, LEAD_PROP = 63, 64, 99, 100
INVERT, RANDOM_PAL, SHIFT_PAL, SMOOTH_UP, SMOOTH_DOWN, SMOOTH_ONCE = 109, 111, 112, 116, 117, 118
VIEW_2D, VIEW_VOXEL, VIEW_LINES, DRIFT, VIEW_MAGIC, VIEW_STARS, VIEW_STEEP = (
    128, 129, 130, 131, 133, 134, 135)
ZOOM, RZOOM, NO_CHANGE = 253, 254, 255
FADES = range(50, 63)

MOVIES = {
    "PLASMAS": [
        (BIG, 0), (RANDOM, 2), (PLASMA1, 300), (ROT_UP, 200), (PLASMA2, 360), (CLOUDS, 400),
        (ROT_DOWN, 200), (BUBBLES, 360), (RANDOM, 2), (OFFSET_PLASMA, 300), (INC_SHIFTED, 300),
        (ROT_UP, 300),
    ],
    "CIRCUITS": [
        (BIG, 0), (RANDOM, 3), (CIRCUIT, 500), (CHROM, 0), (CIRCUIT2, 500), (ROT_UP, 200),
        (RANDOM, 2), (CIRCUIT, 400), (NEON, 0), (CIRCUIT2, 500), (GRID_ROT, 300),
        (DESTRUCT, 60), (CIRCUIT, 300),
    ],
    "FLIGHT": [
        (BIG, 0), (RANDOM, 3), (CLOUDS, 150), (LANDSCAPE, 0), (VIEW_VOXEL, 0), (DRIFT, 0),
        (BUBBLES, 1000), (CLOUDS, 300), (BUBBLES, 600), (VIEW_STEEP, 0), (BUBBLES, 700),
        (VIEW_VOXEL, 0), (CLOUDS, 200), (BUBBLES, 300),
    ],
    "STEREO": [
        (VIEW_MAGIC, 0), (NOP, 350), (BIG, 0), (SCROLL_DOWN, 600), (NEON, 0), (NOP, 200),
        (SMALL, 0), (SCROLL_LEFT, 500), (CHROM, 0), (SCROLL_UP, 500), (SOFT, 0), (BIG, 0),
        (SCROLL_UP, 400),
    ],
    "FADES": [(BIG, 0), (RANDOM, 2), (PLASMA1, 280)]
    + [step for code in list(range(52, 63)) + [VULCANO]
       for step in ((code, 0), (CLOUDS if code % 2 else PLASMA1, 110))],
    "WAVES": [
        (BIG, 0), (INT_XY, 300), (ROT_UP, 300), (INT_X, 250), (INT_Y, 250), (MYSTIC, 0),
        (INT_XTY, 400), (ROT_DOWN, 300), (INT_NXTY, 400), (ROT_UP, 300), (INT_NX, 250),
        (INT_NY, 250),
    ],
    "CRYSTALS": [
        (BIG, 0), (RANDOM, 3), (PLASMA1, 120), (CRYSTAL, 500), (SOFT, 0), (MECHANO, 500),
        (ZOOM, 0), (ICE, 500), (RZOOM, 0), (CRYSTAL, 400), (FIKTIV, 0), (INCSORT, 300), (ZOOM, 0),
        (GRID_PLASMA, 400),
    ],
    "STARS": [
        (BIG, 0), (RANDOM, 3), (CLOUDS, 200), (VIEW_STARS, 0), (CLOUDS, 700), (LIGHT, 0),
        (PLASMA2, 600), (VIEW_LINES, 0), (BUBBLES, 700), (NEON, 0), (CLOUDS, 600),
    ],
}


def movie_bytes(steps):
    out = bytearray()
    for code, frames in steps:
        out += bytes([code, min(frames, 255)])
        frames -= min(frames, 255)
        while frames > 0:
            out += bytes([NO_CHANGE, min(frames, 255)])
            frames -= min(frames, 255)
    out.append(0)
    return bytes(out)


def seconds(steps):
    frames = sum(f for _, f in steps)
    fades = sum(1 for c, _ in steps if c in FADES)
    return (frames + 50 * fades) / 70.0


def plasma_palette():
    """A smooth cycle through the hues, bright in the middle of each turn (6-bit DAC values)."""
    pal = bytearray()
    for i in range(256):
        t = 2 * math.pi * i / 256
        r = 31.5 + 31.5 * math.sin(t)
        g = 31.5 + 31.5 * math.sin(t + 2 * math.pi / 3)
        b = 31.5 + 31.5 * math.sin(t + 4 * math.pi / 3)
        pal += bytes(int(round(v)) for v in (r, g, b))
    return bytes(pal)


def stereo_image():
    """The magic picture's plane: random dots in columns 0..40 (the texture it repeats), and
    further right the depth, a dome and a ring over flat ground (higher values stand out)."""
    plane = bytearray(64000)
    state = 1
    for y in range(200):
        for x in range(320):
            if x <= 40:
                state = (state * 134775813 + 1) % 2**32
                value = state >> 24
            else:
                dome = 230 - math.hypot(x - 120, (y - 100) * 1.2) * 3.2
                ring = 200 - abs(math.hypot(x - 235, (y - 100) * 1.2) - 42) * 14
                value = max(0, dome, ring)
            plane[y * 320 + x] = int(max(0, min(255, round(value))))
    return bytes(plane)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, steps in MOVIES.items():
        length = seconds(steps)
        if length > 60:
            sys.exit(f"{name}: {length:.1f} s, longer than a minute")
        with open(os.path.join(OUT, name + ".MOV"), "wb") as f:
            f.write(movie_bytes(steps))
        print(f"{name}.MOV: {length:.1f} s")
    with open(os.path.join(OUT, "PLASMAS.PAL"), "wb") as f:
        f.write(plasma_palette())
    with open(os.path.join(OUT, "STEREO.RAW"), "wb") as f:
        f.write(stereo_image())


if __name__ == "__main__":
    main()
