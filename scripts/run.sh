#!/usr/bin/env bash
# Installs what the build needs, builds the client and its loopback servers, and runs the client on the
# bundled sample content: the file server serves the operator's launch files (content/operator), the game
# server answers the login, both on free loopback ports, and both stop when the client exits.
# Extra arguments go to the client (see `trivvets --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" --target trivvets trivvets-fileserver trivvets-gameserver
data="${TRIVVETS_DATA:-$PWD/build/run-data}"
run="$PWD/build/run-servers"
rm -rf "$run"
mkdir -p "$run"

pids=()
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap stop_servers EXIT

# Waits until a server has written the address it listens on.
wait_for() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  echo "run.sh: $2 did not start" >&2
  exit 1
}

build/tools/gameserver/trivvets-gameserver --address-file "$run/game.address" &
pids+=($!)
wait_for "$run/game.address" "the game server"
game="$(head -n 1 "$run/game.address")"

# The operator's tree, with the sample servers' addresses pointing at the game server just started.
cp -r content/operator "$run/files"
sed -i "s/127\.0\.0\.1:900[01]/$game/g" "$run/files"/*/server_list.json "$run/files"/*/debug.json
build/tools/fileserver/trivvets-fileserver --root "$run/files" --url-file "$run/files.url" &
pids+=($!)
wait_for "$run/files.url" "the file server"

build/app/trivvets --data "$data" --file-server "$(head -n 1 "$run/files.url")" --seconds 42 \
  --input content/input/sample-run.txt "$@"
