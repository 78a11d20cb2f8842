#!/usr/bin/env python3
"""Resident memory of two processes side by side, mapping by mapping.

usage: bench/smaps_diff.py A.smaps B.smaps   (copies of /proc/PID/smaps)

Sums Rss per mapped file (shared libraries, fonts, caches) and per kind of
anonymous mapping ([heap], [stack], [anon]), and prints the mappings whose
resident size differs by 40 kB or more, largest growth from A to B first.
File pages come in 64 kB runs (the kernel maps the pages around a fault), so
small differences there say little.
"""
import collections
import re
import sys


def resident(path):
    sizes = collections.Counter()
    name = None
    for line in open(path):
        header = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
        if header:
            name = re.sub(r".*/", "", header.group(1)) or "[anon]"
        elif line.startswith("Rss:"):
            sizes[name] += int(line.split()[1])
    return sizes


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = resident(sys.argv[1]), resident(sys.argv[2])
    print(f"{'A kB':>8} {'B kB':>8} {'B-A':>8}")
    print(f"{sum(a.values()):8d} {sum(b.values()):8d} {sum(b.values()) - sum(a.values()):+8d} total")
    for name in sorted(set(a) | set(b), key=lambda n: a[n] - b[n]):
        if abs(b[name] - a[name]) >= 40:
            print(f"{a[name]:8d} {b[name]:8d} {b[name] - a[name]:+8d} {name}")


if __name__ == "__main__":
    main()
