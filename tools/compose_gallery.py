#!/usr/bin/env python3
"""Writes the gallery's movies, palette and image files into data/gallery (or --out DIR).

The movies are the recipes of data/recipes.txt marked "gallery FILE" (the show's composer reads
the same file), their orders named by the program's ids, whose codes data/order_codes.txt lists.
Each movie is a list of (order code, frames) steps; a step longer than 255 frames continues in
"no change" pairs. The running time counts 1/70 s a frame and 50 frames' time a fade.
Run from the repository's root: tools/compose_gallery.py [--out DIR]
"""
import argparse
import math
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
RECIPES = os.path.join(DATA, "recipes.txt")
ORDER_CODES = os.path.join(DATA, "order_codes.txt")
FADE_ACTIONS = ("fadeToStartPalette", "fadeToPreset")


def read_order_codes(path):
    """The program's orders: {ID: (code, action)}."""
    codes = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                codes[words[1]] = (int(words[0]), words[2])
    return codes


CODES = read_order_codes(ORDER_CODES)
NO_CHANGE, DRIFT = CODES["noChange"][0], CODES["voxelMoving"][0]
FADES = {code for code, action in CODES.values() if action in FADE_ACTIONS}


def read_gallery_recipes(path):
    """The gallery's movies from the recipe file: {FILE: [(code, frames), ...]} in file order.
    The drift steps become the drift's order where the drift changes (off when a movie starts)."""
    orders, movies, steps, drift, name = {}, {}, None, False, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = f"{path} line {number}"
            if words[0] == "order":
                if words[2] not in CODES:
                    sys.exit(f"{where}: no order has the id '{words[2]}'")
                orders[words[1]] = CODES[words[2]][0]
            elif words[0] in ("recipe", "transition"):
                keys = dict(zip(words[2::2], words[3::2]))
                name = keys.get("gallery")
                steps, drift = ([] if name else None), False
            elif words[0] == "end":
                if steps is not None:
                    movies[name] = steps
                steps = None
            elif steps is not None:
                order = words[0]
                frames = words[1] if len(words) > 1 else "0"
                if not frames.isdigit():
                    sys.exit(f"{where}: a gallery movie takes fixed frame counts")
                if order in ("drift-on", "drift-off"):
                    if drift != (order == "drift-on"):
                        steps.append((DRIFT, int(frames)))
                        drift = not drift
                    continue
                if order not in orders:
                    sys.exit(f"{where}: unknown order '{order}' (a gallery movie takes no choices)")
                steps.append((orders[order], int(frames)))
    return movies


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
    parser = argparse.ArgumentParser(description="Writes the gallery's files.")
    parser.add_argument("--out", default=os.path.join(DATA, "gallery"), help="the folder to write")
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for name, steps in read_gallery_recipes(RECIPES).items():
        length = seconds(steps)
        if length > 60:
            sys.exit(f"{name}: {length:.1f} s, longer than a minute")
        with open(os.path.join(out, name + ".MOV"), "wb") as f:
            f.write(movie_bytes(steps))
        print(f"{name}.MOV: {length:.1f} s")
    with open(os.path.join(out, "PLASMAS.PAL"), "wb") as f:
        f.write(plasma_palette())
    with open(os.path.join(out, "STEREO.RAW"), "wb") as f:
        f.write(stereo_image())


if __name__ == "__main__":
    main()
