#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test suite.
# SANITIZE=address,undefined (or thread) builds and runs the same tests under sanitizers in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
build=build
args=()
if [ -n "${SANITIZE:-}" ]; then
  build="build-${SANITIZE//,/-}"
  args+=(-DTRIVVETS_SANITIZE="$SANITIZE" -DTRIVVETS_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$build" "${args[@]}" > /dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest -j "$jobs" --output-on-failure --timeout 300
