"""The spans in which the whole machine stood still, from a copy of the
kernel's trace buffer with sched_switch and sched_wakeup events on the
monotonic clock (bench/schedtrace.sh). While a latency sample is taken the
motions' poller wakes every 0.05 ms, so a span of over 2 ms without a
scheduler event on any CPU then is a pause of the machine, not of a program.
On a virtual machine that reports no stolen time, such a pause counts as CPU
time of whatever thread was running."""
import re

_LINE = re.compile(r"^\s*.{16}-\d+\s+\[\d+\]\s+\S+\s+([\d.]+): sched_")


def scheduler_gaps(path, longer_than=2.0):
    """(start, end) in ms of the spans over longer_than with no scheduler event on any CPU."""
    times = sorted(float(m.group(1)) * 1e3 for m in map(_LINE.match, open(path)) if m)
    return [(a, b) for a, b in zip(times, times[1:]) if b - a > longer_than]


def paused(gaps, start, end):
    """Whether [start, end] overlaps one of gaps."""
    return any(a < end and b > start for a, b in gaps)
