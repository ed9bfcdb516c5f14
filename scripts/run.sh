#!/usr/bin/env bash
# Installs what the build needs, builds the client and runs it on the bundled sample content.
# Extra arguments go to the client (see `trivvets --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" --target trivvets
data="${TRIVVETS_DATA:-$PWD/build/run-data}"
exec build/app/trivvets --content content --data "$data" --seconds 5 --input content/input/sample-taps.txt "$@"
