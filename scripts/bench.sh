#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs the benchmarks (figures side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target benchmarks
# The search sorts in a language's collation, as most users' locales do: en_US.UTF-8, made in the
# build folder when the machine has not got it.
search_env=()
if ! locale -a 2>/dev/null | grep -qix 'en_US\.utf-\?8'; then
  mkdir -p build-bench/locales
  [ -e build-bench/locales/en_US.UTF-8/LC_COLLATE ] ||
    localedef -i en_US -f UTF-8 build-bench/locales/en_US.UTF-8
  search_env=(LOCPATH="$PWD/build-bench/locales")
fi
for b in build-bench/bench/*_bench; do
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = search_bench ]; then
    env "${search_env[@]}" NO_AT_BRIDGE=1 dbus-run-session -- xvfb-run -a "$b"
  else
    NO_AT_BRIDGE=1 dbus-run-session -- xvfb-run -a "$b"
  fi
done
