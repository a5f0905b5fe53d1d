#!/usr/bin/env bash
# Stops the process whose PID a start script recorded, and only while it is still that process
# (its command line holds PATTERN: the PID may have been reused since), then forgets the PID.
# With --group the whole process group it leads goes too.
# Usage: stop-recorded.sh PIDFILE PATTERN [--group]
set -euo pipefail
pidfile="${1:?pid file}"
pattern="${2:?command-line pattern}"
group="${3:-}"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
target="$pid"
[ "$group" = "--group" ] && target="-$pid"
if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$pattern"; then
  kill -TERM -- "$target" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "$target" 2>/dev/null || true
fi
rm -f "$pidfile"
