#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test suite: through ctest (each test
# case in a process of its own), then each test program whole, in one process.
# SANITIZE=address,undefined (or thread) builds and runs the same tests under sanitizers in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The sources keep the house format (.clang-format); a file off it fails the run before anything is built.
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi
jobs=$(nproc)
build=build
args=()
if [ -n "${SANITIZE:-}" ]; then
  build="build-${SANITIZE//,/-}"
  args+=(-DTRIVVETS_SANITIZE="$SANITIZE" -DTRIVVETS_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$build" "${args[@]}" > /dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 300)
failed=0
while IFS= read -r program; do
  if ! log=$(timeout 600 "$program" 2>&1); then
    printf '%s\n' "$log" | grep -E '^\[  FAILED  \]|Failure' | head -40
    echo "FAILED whole: $program"
    failed=1
  fi
done < <(find "$build/tests" -name 'test_*' -type f -perm -u+x | sort)
[ "$failed" = 0 ] && echo "every test program passed whole"
exit "$failed"
