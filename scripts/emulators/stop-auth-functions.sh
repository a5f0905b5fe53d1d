#!/usr/bin/env bash
# Stops the emulators that start-auth-functions.sh left in STATE_DIR, and only those.
# Usage: stop-auth-functions.sh STATE_DIR
set -euo pipefail
state="${1:?state directory}"
pidfile="$state/auth-functions.pid"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
# The emulators lead their own process group (setsid): the function workers go with them.
# The PID may have been reused since: stop it only while it is still the emulators.
if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "emulators:start"; then
  kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
fi
rm -f "$pidfile"
