# Sourced by the latency scripts (after tests/e2e/xsession.sh): the kernel's
# scheduler events on the monotonic clock, the one the event record and the
# latency samples use, through tracefs (as root). sched_trace_start empties
# the buffer and starts recording; sched_trace_stop FILE stops and copies it.
# The events are switched off again when the script ends.
tracefs=/sys/kernel/tracing

sched_events() { # 0 or 1
  local e
  for e in sched_switch sched_wakeup; do echo "$1" >"$tracefs/events/sched/$e/enable"; done
  echo "$1" >"$tracefs/tracing_on"
}

sched_trace_start() {
  if [ ! -e "$tracefs/trace" ]; then
    mount -t tracefs nodev "$tracefs" || fail "no tracefs at $tracefs (run as root)"
  fi
  before_cleanup() { sched_events 0; echo >"$tracefs/trace"; }
  echo mono >"$tracefs/trace_clock"
  echo 16384 >"$tracefs/buffer_size_kb"
  echo >"$tracefs/trace"
  sched_events 1
}

sched_trace_stop() {
  sched_events 0
  cp "$tracefs/trace" "$1"
}
