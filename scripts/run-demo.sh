#!/usr/bin/env bash
# Builds the application and starts it on the embedded backend; the first start seeds a demo salon.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
"$root/scripts/setup.sh" "$build"
exec "$build/src/velora-desktop" "$@"
