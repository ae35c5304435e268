#!/usr/bin/env bash
# Installs what is missing, builds Quorvel and starts it from its application folder.
# Without a display it starts under a virtual one and saves a picture of the main window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quorvel quorvel-directory appdata
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/quorvel "$@"
fi
shot="${QUORVEL_SCREENSHOT:-$PWD/quorvel-screenshot.png}"
echo "No display found: starting Quorvel under a virtual display to take a picture of it."
NO_AT_BRIDGE=1 dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" build/app/quorvel --screenshot "$shot" "$@"
echo "The main window as it started: $shot"
