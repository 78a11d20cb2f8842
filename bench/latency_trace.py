#!/usr/bin/env python3
"""Reads event records of pictra_traced (bench/eventtrace.h) and prints, from
the last press on, per event type the wall and CPU time spread, the slowest
events, and per pointer move the time until its repaint is done.

With --sched, a copy of the kernel's scheduler events over the same time (as
bench/trace-latency.sh records them with SCHED=1), it also tells which moves
and repaints the whole machine stood still in (bench/schedgaps.py).

usage: bench/latency_trace.py [--sched SCHED_TRACE] TRACE [TRACE...]"""
import collections
import sys

from schedgaps import paused, scheduler_gaps

MOVE, PRESS, REPAINT = 5, 2, 77  # QEvent::MouseMove, MouseButtonPress, UpdateRequest
NAMES = {MOVE: "move", PRESS: "press", REPAINT: "repaint", 1: "timer", 3: "release"}


def load(path):
    rows = []
    with open(path) as f:
        next(f)
        for line in f:
            start, depth, typ, receiver, wall, cpu, faults, _ = line.rstrip("\n").split("\t")
            rows.append((float(start), int(depth), int(typ), receiver, float(wall), float(cpu), int(faults)))
    outer = [r for r in rows if r[1] == 0]
    presses = [r for r in outer if r[2] == PRESS]
    return [r for r in outer if not presses or r[0] >= presses[-1][0]]


def pct(values, p):
    values = sorted(values)
    return values[int(p * (len(values) - 1) + 0.5)] if values else float("nan")


def spread(label, values):
    print(f"  {label:<22} n={len(values):4d}  p50 {pct(values, .5):7.3f}  p90 {pct(values, .9):7.3f}"
          f"  p99 {pct(values, .99):7.3f}  max {max(values):7.3f} ms")


args = sys.argv[1:]
sched = None
if args[:1] == ["--sched"]:
    sched, args = args[1], args[2:]
if not args:
    sys.exit(__doc__)
for path in args:
    events = load(path)
    t0 = events[0][0]
    print(path)
    by_type = collections.defaultdict(list)
    for e in events:
        by_type[e[2]].append(e)
    for typ, es in sorted(by_type.items(), key=lambda kv: -len(kv[1])):
        name = NAMES.get(typ, str(typ))
        spread(f"{name} wall", [e[4] for e in es])
        spread(f"{name} cpu", [e[5] for e in es])
    # A move and the repaint right after it: what the app adds to the latency.
    pairs = []
    for i, e in enumerate(events):
        if e[2] == MOVE and i + 1 < len(events) and events[i + 1][2] == REPAINT:
            r = events[i + 1]
            pairs.append((r[0] + r[4] - e[0], e[5] + r[5]))
    if pairs:
        spread("move to repainted", [p[0] for p in pairs])
        spread("  of which cpu", [p[1] for p in pairs])
    print("  slowest (ms from the press, event, receiver, wall, cpu, page faults):")
    for e in sorted(events, key=lambda e: -e[4])[:8]:
        print(f"    {e[0] - t0:9.1f}  {NAMES.get(e[2], e[2]):<8} {e[3]:<22} {e[4]:7.3f} {e[5]:7.3f} {e[6]:5d}")
    if sched:
        gaps = scheduler_gaps(sched)
        timed = [e for e in events if e[1] == 0 and e[2] in (MOVE, REPAINT)]
        still = [paused(gaps, e[0], e[0] + e[4]) for e in timed]
        slow = [e[4] > 2.0 for e in timed]
        lengths = sorted(b - a for a, b in gaps if any(paused([(a, b)], e[0], e[0] + e[4]) for e in timed))
        print(f"  moves and repaints over 2 ms: {sum(slow)}, of which with the machine standing still"
              f" (no scheduler event on any CPU for over 2 ms): {sum(s and p for s, p in zip(slow, still))};"
              f" not over 2 ms but with such a pause: {sum(p and not s for s, p in zip(slow, still))}"
              + (f"; pauses median {lengths[len(lengths) // 2]:.2f} ms, longest {lengths[-1]:.2f} ms" if lengths else ""))
