#!/usr/bin/env bash
# Starts or stops the storage test server for the firebase-labelled tests.
# Usage: storage_server.sh start STATE_DIR SERVER PORT | storage_server.sh stop STATE_DIR
set -euo pipefail
command="${1:?start or stop}"
state="${2:?state directory}"
mkdir -p "$state"
pidfile="$state/storage-server.pid"
log="$state/storage-server.log"

stop() {
  "$(dirname "${BASH_SOURCE[0]}")/../../scripts/emulators/stop-recorded.sh" "$pidfile" "storage_test_server"
}

case "$command" in
stop) stop ;;
start)
  server="${3:?server executable}"
  port="${4:?port}"
  stop
  setsid "$server" "$port" </dev/null >"$log" 2>&1 &
  pid=$!
  echo "$pid" >"$pidfile"
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "storage_server.sh: the server exited; see $log" >&2
      cat "$log" >&2 || true
      rm -f "$pidfile"
      exit 1
    fi
    grep -q "listening" "$log" 2>/dev/null && exit 0
    sleep 0.1
  done
  echo "storage_server.sh: not listening after 10 s" >&2
  stop
  exit 1
  ;;
*) echo "storage_server.sh: unknown command $command" >&2; exit 2 ;;
esac
