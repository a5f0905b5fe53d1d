#!/usr/bin/env bash
# Stops the Firestore emulator that start-firestore.sh left in STATE_DIR, and only that one.
# Usage: stop-firestore.sh STATE_DIR
set -euo pipefail
state="${1:?state directory}"
pidfile="$state/firestore.pid"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
# The PID may have been reused since: stop it only while it is still the emulator.
if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "cloud-firestore-emulator"; then
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
fi
rm -f "$pidfile"
