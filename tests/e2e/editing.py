#!/usr/bin/env python3
"""The picture the editing test works on, where it shows on the screen, and
the saved file against the picture the test's steps should have made.

  editing.py make FILE.bmp          writes the picture, a 24-bit bitmap
  editing.py locate SHOT.png        "x y" of the screen pixel that shows the
                                    picture's pixel 0,0 at 100 %, found by the
                                    marker block
  editing.py find SHOT.png R G B N  "x y" of the middle of the first N x N
                                    block of that colour on the screen
  editing.py check SAVED.bmp STEP...
      the saved 24-bit bitmap is the picture, grown with white to the saved
      size, after the steps, each one argument:
        "fill X Y R G B STEPS"     4-connected fill from X,Y of the pixels
                                   whose channels all lie within STEPS of
                                   X,Y's, with the colour R,G,B
        "move X Y W H TX TY"       the W x H block at X,Y moved to TX,TY,
                                   white where it was
"""
import struct
import subprocess
import sys
from collections import deque

from coords import read_bmp

WIDTH, HEIGHT = 600, 400
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
# Its top left on the screen says where the picture is; its size, that it
# is shown at 100 %. None of the blocks' colours is a palette colour.
MARKER = (10, 10, 20, 10, (90, 200, 230))
BLOCKS = [
    MARKER,
    (150, 120, 40, 30, (200, 30, 120)),  # cut and moved by keys
    (300, 200, 40, 30, (17, 170, 85)),  # cut and moved by the pointer
    (200, 250, 50, 20, (225, 225, 225)),  # near white: within a 20 % fill
    (350, 120, 30, 20, (185, 185, 185)),  # grey: beyond it
]
OUTLINE = (100, 80, 499, 319)  # left, top, right, bottom, one pixel thick


def picture():
    """The picture as rows of RGB tuples."""
    rows = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    left, top, right, bottom = OUTLINE
    for x in range(left, right + 1):
        rows[top][x] = rows[bottom][x] = BLACK
    for y in range(top, bottom + 1):
        rows[y][left] = rows[y][right] = BLACK
    # A diagonal wall cuts off the inside's bottom right corner: the pocket
    # behind it touches the rest only at pixels' corners.
    for i in range(29):
        rows[bottom - 1 - i][470 + i] = BLACK
    for x0, y0, w, h, colour in BLOCKS:
        for y in range(y0, y0 + h):
            rows[y][x0:x0 + w] = [colour] * w
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def screen(shot):
    """A screenshot as its width and its RGB bytes."""
    size = subprocess.run(["identify", "-format", "%w", shot], check=True, capture_output=True).stdout
    pixels = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return int(size), pixels


def solid_block(shot, colour, w, h):
    """The top left of the first w x h block of the colour on the screen."""
    width, pixels = screen(shot)
    needle = bytes(colour)
    at = pixels.find(needle)
    while at >= 0:
        if at % 3 == 0:
            x, y = at // 3 % width, at // 3 // width
            if all(pixels[3 * ((y + j) * width + x):3 * ((y + j) * width + x + w)] == needle * w for j in range(h)):
                return x, y
        at = pixels.find(needle, at + 1)
    return None


def locate(shot):
    x0, y0, w, h, colour = MARKER
    found = solid_block(shot, colour, w, h)
    if not found:
        sys.exit("the marker block is not on the screen")
    x, y = found
    width, pixels = screen(shot)
    # One pixel more of it either way: not at 100 %.
    for px, py in ((x + w, y), (x, y + h)):
        if pixels[3 * (py * width + px):3 * (py * width + px) + 3] == bytes(colour):
            sys.exit("the marker block is larger than %d x %d on the screen" % (w, h))
    print(x - x0, y - y0)


def fill(rows, x, y, colour, steps):
    seed = rows[y][x]
    within = lambda p: all(abs(a - b) <= steps for a, b in zip(p, seed))
    height, width = len(rows), len(rows[0])
    seen = {(x, y)}
    todo = deque([(x, y)])
    while todo:
        px, py = todo.popleft()
        rows[py][px] = colour
        for nx, ny in ((px - 1, py), (px + 1, py), (px, py - 1), (px, py + 1)):
            if 0 <= nx < width and 0 <= ny < height and (nx, ny) not in seen and within(rows[ny][nx]):
                seen.add((nx, ny))
                todo.append((nx, ny))


def move(rows, x, y, w, h, tx, ty):
    block = [row[x:x + w] for row in rows[y:y + h]]
    for row in rows[y:y + h]:
        row[x:x + w] = [WHITE] * w
    for j, line in enumerate(block):
        rows[ty + j][tx:tx + w] = line


def check(path, steps):
    width, _, lines = read_bmp(path)
    saved = [[tuple(line[i:i + 3]) for i in range(0, 3 * width, 3)] for line in lines]
    height, width = len(saved), len(saved[0])
    if width < WIDTH or height < HEIGHT:
        sys.exit("saved %dx%d, smaller than the %dx%d picture" % (width, height, WIDTH, HEIGHT))
    expected = [row + [WHITE] * (width - WIDTH) for row in picture()]
    expected += [[WHITE] * width for _ in range(height - HEIGHT)]
    for step in steps:
        words = step.split()
        numbers = [int(n) for n in words[1:]]
        if words[0] == "fill":
            fill(expected, numbers[0], numbers[1], tuple(numbers[2:5]), numbers[5])
        elif words[0] == "move":
            move(expected, *numbers)
        else:
            sys.exit("unknown step %s" % step)
    wrong = [(x, y) for y in range(height) for x in range(width) if saved[y][x] != expected[y][x]]
    if wrong:
        xs = [p[0] for p in wrong]
        ys = [p[1] for p in wrong]
        samples = "; ".join("%d,%d is %s, not %s" % (x, y, saved[y][x], expected[y][x]) for x, y in wrong[:4])
        sys.exit("%d pixels differ, within %d,%d-%d,%d: %s" % (len(wrong), min(xs), min(ys), max(xs), max(ys), samples))
    print("%dx%d saved, every pixel as expected" % (width, height))


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "make":
        write_bmp(args[0], picture())
    elif command == "locate":
        locate(args[0])
    elif command == "find":
        r, g, b, n = (int(a) for a in args[1:])
        found = solid_block(args[0], (r, g, b), n, n)
        if not found:
            sys.exit("no %d x %d block of %d,%d,%d on the screen" % (n, n, r, g, b))
        print(found[0] + n // 2, found[1] + n // 2)
    elif command == "check":
        check(args[0], args[1:])
    else:
        sys.exit(__doc__)
