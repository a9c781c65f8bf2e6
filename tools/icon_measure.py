#!/usr/bin/env python3
"""How legible the program's icons are, and which frames of the gallery make legible ones.

An icon is legible at a small size where little of it is near black (a luma below 40 of 255:
on a dark panel it would vanish) and its luma spreads (the standard deviation: shapes, not one
flat colour). The measure of an icon is that spread times the share of it that is not near black;
an icon passes at a measure of at least 40 with at most a quarter of it near black.

  icon_measure.py check ICON.png ...       each icon's measure; exit code 1 when one fails
  icon_measure.py scan VORTANEX [STEP]     the icons (16 and 48 pixels, --export-icon) of every
                                           STEP-th frame (default 50) of each gallery movie, the
                                           frames whose smaller measure is highest first

The icons the build makes (cmake/install.cmake) are a frame chosen from a scan, looked at.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

DARK = 40
PASS_MEASURE = 40.0
PASS_DARK = 0.25


def read_png(path):
    """The pixels of an 8-bit RGB, RGBA or palette PNG without interlace: rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, palette = 8, b"", b""
    width = height = kind = 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        name, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if name == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or kind not in (2, 3, 6):
                raise ValueError(path + ": not an 8-bit RGB, RGBA or palette PNG")
        elif name == b"PLTE":
            palette = body
        elif name == b"IDAT":
            idat += body
    step = {2: 3, 3: 1, 6: 4}[kind]
    raw, stride, previous, rows, at = zlib.decompress(idat), width * step, bytearray(width * step), [], 0
    for _ in range(height):
        kind_of_filter, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + left) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + up) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                near = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))
                line[x] = (line[x] + near[2]) & 255
        previous = line
        if kind == 3:
            rows.append([tuple(palette[i * 3:i * 3 + 3]) for i in line])
        else:
            rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
    return rows


def measure(path):
    """(measure, share near black, luma spread) of an icon."""
    lumas = [0.2126 * r + 0.7152 * g + 0.0722 * b for row in read_png(path) for (r, g, b) in row]
    mean = sum(lumas) / len(lumas)
    spread = (sum((v - mean) ** 2 for v in lumas) / len(lumas)) ** 0.5
    dark = sum(1 for v in lumas if v < DARK) / len(lumas)
    return spread * (1 - dark), dark, spread


def passes(result):
    return result[0] >= PASS_MEASURE and result[1] <= PASS_DARK


def check(paths):
    status = 0
    for path in paths:
        result = measure(path)
        verdict = "legible" if passes(result) else "NOT legible"
        print("%s: measure %.1f (near black %.2f, spread %.1f): %s" % ((path,) + result + (verdict,)))
        if not passes(result):
            status = 1
    return status


def gallery(program):
    """The gallery's movie names, from beside the program."""
    index = os.path.join(os.path.dirname(os.path.abspath(program)), "gallery", "gallery.txt")
    with open(index, encoding="utf-8") as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def frames_of(program, movie):
    """The movie's number of frames, as an export of it says."""
    with tempfile.TemporaryDirectory() as folder:
        said = subprocess.run([program, "--export", os.path.join(folder, "x.png"), "--gallery", movie],
                              capture_output=True, text=True, check=True).stderr
    return int(said.split(": ")[-1].split(" frames")[0])


def scan(program, step):
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        for movie in gallery(program):
            for frame in range(step, frames_of(program, movie) + 1, step):
                results = []
                for size in (16, 48):
                    icon = os.path.join(folder, "%d.png" % size)
                    subprocess.run([program, "--export", icon, "--export-icon", str(size),
                                    "--export-frames", str(frame), "--gallery", movie],
                                   capture_output=True, check=True)
                    results.append(measure(icon))
                rows.append((min(r[0] for r in results), movie, frame, results))
    rows.sort(key=lambda r: -r[0])
    for worst, movie, frame, results in rows[:20]:
        print("%5.1f %-10s frame %4d   16: near black %.2f, spread %.1f   48: near black %.2f, "
              "spread %.1f" % (worst, movie, frame, results[0][1], results[0][2], results[1][1],
                               results[1][2]))


def main(argv):
    if len(argv) >= 2 and argv[0] == "check":
        return check(argv[1:])
    if len(argv) in (2, 3) and argv[0] == "scan":
        scan(argv[1], int(argv[2]) if len(argv) == 3 else 50)
        return 0
    print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
