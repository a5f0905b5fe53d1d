#!/usr/bin/env bash
# Builds the project with AddressSanitizer (LeakSanitizer included) and UndefinedBehaviorSanitizer
# in a folder of its own, then runs the tests there; any error fails the run. Run it before landing
# a change to src/platform/. Extra arguments go to ctest (default: -LE screenshots, as the CI runs).
# Usage: scripts/sanitize.sh [ctest arguments...]   (SANITIZE_BUILD names another build folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZE_BUILD:-$root/build-sanitize}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# The packages, the pinned npm packages and the protos, as for the ordinary build.
"$root/scripts/setup.sh" --packages-only
if [ ! -f "$root/third_party/npm/.installed" ] || [ ! -f "$root/third_party/npm-pack/google-cloud-firestore-8.7.1.tgz" ]; then
  "$root/scripts/setup.sh" "$root/build"
fi

# -O1 keeps the reports readable and the tests quick enough, -g1 (line tables) names every frame of
# a report at a fraction of the full debug information's build time; errors of either sanitizer stop the
# test that made them.
# GCC 12's maybe-uninitialized analysis reports false positives on the sanitizers' instrumented
# code (std::optional members moved at -O1), which -Werror would turn into build failures.
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized"
# Configured on every run, so that a folder made by an older version of this script takes the
# flags as they are now.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVELORA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1 $flags" \
  -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$jobs"

suppressions="$root/scripts/sanitize"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
cd "$build"
if (($#)); then
  ctest --output-on-failure -j "$jobs" "$@"
else
  ctest --output-on-failure -j "$jobs" -LE screenshots
fi
