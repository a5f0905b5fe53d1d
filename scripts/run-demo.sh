#!/usr/bin/env bash
# Builds the application and starts it on the embedded backend.
# The first start seeds a demo salon; the account is set in scripts/demo.env
# (values already in the environment win).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
"$root/scripts/setup.sh" "$build"

email="${VELORA_DEMO_EMAIL:-}"
password="${VELORA_DEMO_PASSWORD:-}"
# shellcheck source=demo.env
source "$root/scripts/demo.env"
email="${email:-$VELORA_DEMO_EMAIL}"
password="${password:-$VELORA_DEMO_PASSWORD}"

tool="$build/tools/velora-cloud/velora-cloud"
if printf '%s\n' "$password" | "$tool" seed-demo --email "$email" >/dev/null 2>"$build/seed-demo.log"; then
  echo "A demo salon was created."
elif ! grep -q "already" "$build/seed-demo.log"; then
  cat "$build/seed-demo.log" >&2
  exit 1
fi
echo "Sign in with $email and the password $password (scripts/demo.env)."
exec "$build/src/velora-desktop" "$@"
