#!/usr/bin/env python3
"""Pictures whose pixels encode their own place, for the zoom test.

Pixel (x, y) is red x % 256, green y % 256, blue (x // 256) * 16 + y // 256,
so a colour on the screen says which picture pixel it shows.

  coords.py make W H FILE.png        writes the picture (through ImageMagick)
  coords.py top SHOT.png X Y N       the first of N rows from X,Y down in a
                                     screenshot that shows the picture's dark
                                     top left corner, counted from Y
  coords.py at SHOT.png X Y          prints "x y" of the picture pixel shown at X,Y
                                     of a screenshot (via ImageMagick)
  coords.py check FILE.bmp W H X0 Y0 X1 Y1 R
      the saved 24-bit bitmap is W x H, equals the picture everywhere farther
      than R pixels from the segment (X0,Y0)-(X1,Y1), and differs from it at
      both ends of the segment
"""
import math
import struct
import subprocess
import sys


def row(width, y):
    out = bytearray(3 * width)
    out[0::3] = bytes(x & 0xFF for x in range(width))
    out[1::3] = bytes([y & 0xFF]) * width
    out[2::3] = bytes(((x >> 8) << 4 | (y >> 8)) & 0xFF for x in range(width))
    return out


def make(width, height, path):
    header = b"P6\n%d %d\n255\n" % (width, height)
    pixels = b"".join(row(width, y) for y in range(height))
    subprocess.run(["convert", "ppm:-", path], input=header + pixels, check=True)


def top(shot, x, y, rows):
    out = subprocess.run(["convert", shot, "-crop", "1x%d+%d+%d" % (rows, x, y), "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    for i in range(len(out) // 3):
        r, g, b = out[3 * i:3 * i + 3]
        if r < 16 and g < 16 and b == 0:
            print(i)
            return
    sys.exit(1)


def decode(r, g, b):
    return r + ((b >> 4) << 8), g + ((b & 15) << 8)


def at(shot, x, y):
    out = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    print(*decode(out[0], out[1], out[2]))


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        sys.exit("%s: no bitmap" % path)
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        sys.exit("%s: %d bits a pixel, not 24" % (path, bits))
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        start = offset + source * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return width, abs(height), rows


def distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def check(path, width, height, x0, y0, x1, y1, reach):
    w, h, rows = read_bmp(path)
    if (w, h) != (width, height):
        sys.exit("saved %dx%d, not %dx%d" % (w, h, width, height))
    changed = set()
    for y in range(h):
        expected = row(w, y)
        if rows[y] == expected:
            continue
        for x in range(w):
            if rows[y][3 * x:3 * x + 3] != expected[3 * x:3 * x + 3]:
                changed.add((x, y))
    far = [p for p in changed if distance(p[0], p[1], x0, y0, x1, y1) > reach]
    if far:
        sys.exit("%d changed pixels lie off the stroke, e.g. %s" % (len(far), sorted(far)[:5]))
    for end in ((x0, y0), (x1, y1)):
        if not any(distance(p[0], p[1], end[0], end[1], end[0], end[1]) <= 1.5 for p in changed):
            sys.exit("nothing was drawn at the stroke's end %s (%d pixels changed)" % (end, len(changed)))
    print("%d pixels changed, all on the stroke" % len(changed))


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "make":
        make(int(args[0]), int(args[1]), args[2])
    elif command == "top":
        top(args[0], *(int(a) for a in args[1:]))
    elif command == "at":
        at(args[0], int(args[1]), int(args[2]))
    elif command == "check":
        check(args[0], *(int(a) for a in args[1:]))
    else:
        sys.exit(__doc__)
