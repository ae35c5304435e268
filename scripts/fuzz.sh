#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly from the seed corpus in
# fuzz/corpus. Not part of the default tests. Usage: scripts/fuzz.sh [seconds per target, 60]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
need=()
command -v clang++ >/dev/null || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || need+=(libclang-rt-14-dev)
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
seconds=${1:-60}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target directory_fuzz
# New inputs go to a scratch folder; the seeds in the repository stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1
build-fuzz/fuzz/directory_fuzz -max_total_time="$seconds" -max_len=4096 -artifact_prefix=build-fuzz/ \
  "$work" fuzz/corpus/directory
