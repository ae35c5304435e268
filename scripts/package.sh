#!/usr/bin/env bash
# Builds the Debian package of Quorvel, build-package/package/quorvel_VERSION_ARCH.deb, in a tree
# of its own configured for a package manager (QUORVEL_PACKAGED, prefix /usr, Debian's build
# flags), and checks it with lintian --pedantic.
#
#   scripts/package.sh          build the package
#   scripts/package.sh --try    build it, install it on this machine with dpkg -i, start Quorvel
#                               from its menu entry, remove it with dpkg -r, and check that the
#                               system folders are as they were before (needs root or sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
try=false
case "${1:-}" in
  "") ;;
  --try) try=true ;;
  *)
    echo "usage: scripts/package.sh [--try]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh

build=build-package
# Debian's build flags, hardening included, on top of those of the build type.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_PACKAGED=ON -DQUORVEL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/package/quorvel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$PWD/$build"/package/quorvel_*.deb)
[ -f "$deb" ] || { echo "cpack made no package" >&2; exit 1; }

status=0
lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$build/lintian.log" 2>&1 || status=$?
grep -v '^running with root' "$build/lintian.log" || true
if [ "$status" != 0 ]; then
  echo "lintian --pedantic reports a tag in $deb" >&2
  exit 1
fi
echo "The package: $deb"
$try || exit 0

# The round trip on this machine.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q ' installed$'; then
  echo "quorvel is installed on this machine already; remove it first: $sudo dpkg -r quorvel" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The system's folders as they are, less the caches that the desktop's dpkg triggers rebuild.
snapshot() {
  find /usr /etc /opt /var/lib/dpkg/info -xdev 2>/dev/null |
    grep -Ev '/(mimeinfo\.cache|icon-theme\.cache|ld\.so\.cache)$' | sort
}
snapshot >"$tmp/before"

echo "== dpkg -i $deb"
$sudo dpkg -i "$deb"
entry=$(dpkg -L quorvel | grep '^/usr/share/applications/.*\.desktop$' | head -1)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -t 0 ]; then
  echo "== Starting Quorvel from its menu entry $entry"
  gio launch "$entry"
  echo "Try Quorvel. Help > Uninstall Quorvel asks, removes the desktop shortcut and tells you to"
  echo "remove the package with the system's software tool. Close Quorvel when you are done."
  read -r -p "Press Enter to remove the package with dpkg -r. " _
else
  # Nobody to try it: the menu entry's command starts and closes by itself.
  echo "== No display or no terminal: starting quorvel under a virtual display, with --screenshot"
  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- quorvel --screenshot "$tmp/shot.png"
  [ -s "$tmp/shot.png" ] && echo "Quorvel started and took its picture."
fi

echo "== dpkg -r quorvel"
$sudo dpkg -r quorvel
snapshot >"$tmp/after"
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q ' installed$'; then
  echo "FAILED: dpkg still lists quorvel as installed" >&2
  exit 1
fi
if ! diff "$tmp/before" "$tmp/after" >"$tmp/diff"; then
  echo "FAILED: the system's folders are not as they were:" >&2
  cat "$tmp/diff" >&2
  exit 1
fi
echo "The system's folders are as they were before the install."
mine=()
for f in "$HOME/.config/VADU" "${XDG_DATA_HOME:-$HOME/.local/share}/quorvel" "${XDG_CACHE_HOME:-$HOME/.cache}/quorvel" \
         "$(xdg-user-dir DESKTOP 2>/dev/null || echo "$HOME/Desktop")/Quorvel.desktop"; do
  [ -e "$f" ] && mine+=("$f")
done
if ((${#mine[@]})); then
  echo "Your own files, which a package manager never touches, are still there:"
  printf '  %s\n' "${mine[@]}"
fi
