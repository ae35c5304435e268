#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout, builds Quorvel and runs the whole test
# suite: the unit tests and the GUI tests under a virtual display, then all of them again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# A source out of the tree's layout fails the run before anything is built.
scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
# GUI tests get a display, a session bus and no accessibility bus of their own, and every run a
# home and XDG folders of its own: what the tests leave (the web engine's data, settings, a start
# page) never mixes with the runner's own Quorvel nor carries over into the next run. The tests
# talk to servers of their own on 127.0.0.1 only, so a proxy the runner sets for the outside world
# is not theirs: through it an HTTPS page on the loopback never arrives.
run_tests() {
  local home status
  home=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-tests.XXXXXX")
  env -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY -u all_proxy -u ALL_PROXY \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" NO_AT_BRIDGE=1 \
    dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure -j "$jobs" "$@" || status=$?
  rm -rf "$home"
  return "${status:-0}"
}
(cd build && run_tests)

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
# GTK and GLib keep caches for the life of the process; leak checks would only report those.
# The suppression file holds one report from inside the web engine's teardown (see the file).
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/ubsan.supp"
(cd build-sanitize && run_tests)
