#!/usr/bin/env python3
"""Latency samples of Baseline and Pictra (bench/latency-ab.sh) with and
without the ones the whole machine stood still in: a sample is timed while
the poller wakes every 0.05 ms, so a span of over 2 ms without a scheduler
event on any CPU inside it is a pause of the machine (bench/schedgaps.py).

usage: bench/latency_pauses.py OUTDIR   (PROGRAM.ROUND.samples and .sched files)"""
import glob
import sys

from schedgaps import paused, scheduler_gaps


def pct(values, p):
    values = sorted(values)
    return values[int(p * (len(values) - 1) + 0.5)]


def spread(label, values):
    if values:
        print(f"  {label:<18} n={len(values):5d}  p50 {pct(values, .5):6.2f}  p90 {pct(values, .9):6.2f}"
              f"  p99 {pct(values, .99):6.2f}  max {max(values):6.2f} ms")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for program in ("baseline", "pictra"):
        every, steady, per_run = [], [], []
        for path in sorted(glob.glob(f"{sys.argv[1]}/{program}.*.samples")):
            gaps = scheduler_gaps(path[: -len(".samples")] + ".sched")
            hit = 0
            for start, latency in (map(float, line.split()) for line in open(path)):
                every.append(latency)
                if paused(gaps, start, start + latency):
                    hit += 1
                else:
                    steady.append(latency)
            per_run.append(hit)
        print(f"{program}: samples with the machine standing still, per run: {per_run}")
        spread("all samples", every)
        spread("without those", steady)


if __name__ == "__main__":
    main()
