#!/usr/bin/env bash
# Starts Google's Firestore emulator on 127.0.0.1:PORT and waits until it serves.
# Usage: start-firestore.sh PORT STATE_DIR   (log and PID file go to STATE_DIR; prints the PID)
set -euo pipefail
port="${1:?port}"
state="${2:?state directory}"
jar="${VELORA_FIRESTORE_EMULATOR_JAR:-/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud-firestore-emulator.jar}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$state"
log="$state/firestore.log"
pidfile="$state/firestore.pid"

[ -f "$jar" ] || { echo "start-firestore: $jar not found" >&2; exit 1; }
command -v "${JAVA:-java}" >/dev/null || { echo "start-firestore: java not found" >&2; exit 1; }

# A run that was interrupted may have left our own emulator behind.
"$here/stop-firestore.sh" "$state" >/dev/null 2>&1 || true
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "start-firestore: 127.0.0.1:$port is already in use" >&2
  exit 1
fi

setsid "${JAVA:-java}" -Duser.language=en -cp "$jar" com.google.cloud.datastore.emulator.firestore.CloudFirestore \
  start --host=127.0.0.1 --port="$port" </dev/null >"$log" 2>&1 &
pid=$!
echo "$pid" >"$pidfile"

for _ in $(seq 1 600); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "start-firestore: the emulator exited; see $log" >&2
    tail -n 20 "$log" >&2 || true
    rm -f "$pidfile"
    exit 1
  fi
  if grep -q "Dev App Server is now running" "$log" 2>/dev/null && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "$pid"
    exit 0
  fi
  sleep 0.1
done
echo "start-firestore: no answer on 127.0.0.1:$port after 60 s; see $log" >&2
"$here/stop-firestore.sh" "$state" || true
exit 1
