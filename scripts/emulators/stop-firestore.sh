#!/usr/bin/env bash
# Stops the Firestore emulator that start-firestore.sh left in STATE_DIR, and only that one.
# Usage: stop-firestore.sh STATE_DIR
set -euo pipefail
state="${1:?state directory}"
exec "$(dirname "${BASH_SOURCE[0]}")/stop-recorded.sh" "$state/firestore.pid" "cloud-firestore-emulator"
