#!/usr/bin/env bash
# Installs what the build needs (Debian packages, pinned npm packages), then configures and builds.
# Quick when everything is already there. Usage: scripts/setup.sh [build-dir | --packages-only]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
packages_only=false
[ "${1:-}" = "--packages-only" ] && packages_only=true && shift
build="${1:-$root/build}"

packages=(
  build-essential cmake ninja-build ccache pkg-config git nodejs npm clang-format
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  qcoro-qt6-dev qtkeychain-qt6-dev libsqlite3-dev libssl-dev libgl1-mesa-dev
  fonts-noto-core fonts-dejavu-core fonts-material-design-icons-iconfont fonts-font-awesome
  xvfb xauth x11-apps imagemagick
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
)
# Google's Firestore emulator (installed with the cloud SDK) runs on Java 17.
command -v java >/dev/null || packages+=(openjdk-17-jre-headless)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
# Node and npm may come from elsewhere than Debian; only their commands matter.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Google's Firestore emulator has no Debian package: the firebase-labelled tests need it installed.
firestore_jar="${VELORA_FIRESTORE_EMULATOR_JAR:-/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud-firestore-emulator.jar}"
[ -f "$firestore_jar" ] ||
  echo "setup: the Firestore emulator ($firestore_jar) is missing: the firebase tests will fail (ctest -LE firebase skips them)" >&2

$packages_only && exit 0

# Pinned npm packages: the text fonts; the Auth and Functions emulators for the firebase tests.
npm_dir="$root/third_party/npm"
npm_packages=(
  @expo-google-fonts/plus-jakarta-sans@0.4.2
  @expo-google-fonts/playfair-display@0.4.2
  @expo-google-fonts/dm-sans@0.4.2
  firebase-tools@15.37.0
)
stamp="$npm_dir/.installed"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "${npm_packages[*]}" ]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && [ -f package.json ] || echo '{"private":true}' >package.json)
  npm install --prefix "$npm_dir" --no-audit --no-fund --loglevel=error --save-exact "${npm_packages[@]}"
  echo "${npm_packages[*]}" >"$stamp"
fi

# The Firestore v1 protos come from this pinned package's build/protos; only its tarball, no dependencies.
firestore_pack="$root/third_party/npm-pack/google-cloud-firestore-8.7.1.tgz"
if [ ! -f "$firestore_pack" ]; then
  mkdir -p "$(dirname "$firestore_pack")"
  (cd "$(dirname "$firestore_pack")" && npm pack --silent --loglevel=error @google-cloud/firestore@8.7.1 >/dev/null)
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
