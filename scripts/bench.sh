#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs the benchmarks (figures side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target benchmarks
for b in build-bench/bench/*_bench; do
  echo "== $(basename "$b")"
  NO_AT_BRIDGE=1 dbus-run-session -- xvfb-run -a "$b"
done
