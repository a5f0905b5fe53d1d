#!/usr/bin/env bash
# Stops the emulators that start-auth-functions.sh left in STATE_DIR, and only those.
# Usage: stop-auth-functions.sh STATE_DIR
set -euo pipefail
state="${1:?state directory}"
# The emulators lead their own process group (setsid): the function workers go with them.
exec "$(dirname "${BASH_SOURCE[0]}")/stop-recorded.sh" "$state/auth-functions.pid" "emulators:start" --group
