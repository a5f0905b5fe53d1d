#!/usr/bin/env bash
# Starts the Auth and Functions emulators of firebase-tools (offline, project demo-velora) with
# the callable doubles of tests/firebase_services, and waits until both serve. CONFIG is the
# firebase.json that names the ports (the build writes one per build tree from firebase.json.in).
# Usage: start-auth-functions.sh STATE_DIR CONFIG   (project copy, log and PID file go to STATE_DIR)
set -euo pipefail
state="${1:?state directory}"
config="${2:?firebase.json with the ports}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source_dir="$root/tests/firebase_services"
firebase="${VELORA_FIREBASE_TOOLS:-$root/third_party/npm/node_modules/.bin/firebase}"
project_id=demo-velora
mkdir -p "$state"
state="$(cd "$state" && pwd)"
log="$state/auth-functions.log"
pidfile="$state/auth-functions.pid"
project="$state/project"

[ -x "$firebase" ] || { echo "start-auth-functions: $firebase not found: run scripts/setup.sh" >&2; exit 1; }

"$here/stop-auth-functions.sh" "$state" >/dev/null 2>&1 || true
[ -f "$config" ] || { echo "start-auth-functions: $config not found" >&2; exit 1; }
ports=$(sed -n 's/.*"port": *\([0-9]*\).*/\1/p' "$config")
for port in $ports; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "start-auth-functions: 127.0.0.1:$port is already in use" >&2
    exit 1
  fi
done

# The emulators run a copy, so that neither their state nor node_modules land in the sources.
mkdir -p "$project/functions"
cp "$config" "$project/firebase.json"
cp "$source_dir/functions/index.js" "$source_dir/functions/package.json" "$source_dir/functions/package-lock.json" "$project/functions/"
rm -f "$project/functions/.doubles-state.json"
stamp="$project/functions/node_modules/.velora-lock"
if ! cmp -s "$source_dir/functions/package-lock.json" "$stamp"; then
  (cd "$project/functions" && npm ci --no-audit --no-fund --loglevel=error >"$state/npm-ci.log" 2>&1) ||
    { echo "start-auth-functions: npm ci failed; see $state/npm-ci.log" >&2; exit 1; }
  cp "$source_dir/functions/package-lock.json" "$stamp"
fi

(
  cd "$project"
  export NO_UPDATE_NOTIFIER=1 FIREBASE_CLI_DISABLE_UPDATE_CHECK=true CI=true
  exec setsid "$firebase" emulators:start --only auth,functions --project "$project_id" </dev/null >"$log" 2>&1
) &
pid=$!
echo "$pid" >"$pidfile"

for _ in $(seq 1 1200); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "start-auth-functions: the emulators exited; see $log" >&2
    tail -n 30 "$log" >&2 || true
    rm -f "$pidfile"
    exit 1
  fi
  if grep -q "All emulators ready" "$log" 2>/dev/null; then
    echo "$pid"
    exit 0
  fi
  sleep 0.1
done
echo "start-auth-functions: not ready after 120 s; see $log" >&2
"$here/stop-auth-functions.sh" "$state" || true
exit 1
