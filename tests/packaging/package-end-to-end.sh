#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary folder and runs that copy as installed:
# its layout and metadata, a start with --screenshot, the window's class against the desktop
# entry, the uninstall command and Uninstall Quorvel answered at the keyboard, and lintian.
# Nothing of the machine's own system folders is touched (scripts/package.sh --try does that).
# Arguments: CPACK CPACK-CONFIG APP-ID VERSION RELEASE-DATE LANGUAGES (blank-separated)
set -euo pipefail
cpack=$1 config=$2 appid=$3 version=$4 date=$5 languages=$6
if ! command -v dpkg-deb >/dev/null; then
  echo "SKIPPED: dpkg-deb is not installed; the Debian package is built and tested on Debian-based systems only."
  exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-shlibdeps lintian xdotool xprop desktop-file-validate appstreamcli file; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
source "$(dirname "$0")/../support/desktop-user.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
gui_log="$tmp/gui.log"

echo "== Build the package"
"$cpack" --config "$config" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || fail "cpack: $(cat "$tmp/cpack.log")"
deb=$(echo "$tmp"/out/quorvel_"$version"_*.deb)
[ -f "$deb" ] || fail "no package: $(ls "$tmp/out")"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libwebkit2gtk-4.1-0* && "$depends" == *libgtkmm-3.0-1v5* ]] ||
  fail "the dependencies are not those of the binaries: $depends"

echo "== Unpack it and check its layout"
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
app="$root/usr/lib/quorvel"
for f in usr/bin/quorvel usr/lib/quorvel/quorvel usr/lib/quorvel/uninstall-quorvel usr/lib/quorvel/Links1.dat \
         usr/lib/quorvel/Links2.dat usr/lib/quorvel/home.htm usr/lib/quorvel/readme.txt \
         "usr/share/applications/$appid.desktop" "usr/share/icons/hicolor/scalable/apps/$appid.svg" \
         "usr/share/icons/hicolor/symbolic/apps/$appid-symbolic.svg" \
         "usr/share/metainfo/$appid.metainfo.xml" usr/share/man/man1/quorvel.1.gz \
         usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz; do
  [ -e "$root/$f" ] || fail "not in the package: $f"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/$appid.png"
  [ "$(file -b "$png" | grep -o "$size x $size")" = "$size x $size" ] || fail "no ${size}x$size icon: $(file -b "$png")"
done
# The translations, one for each language of po/LINGUAS.
for lang in $languages; do
  [ -s "$root/usr/share/locale/$lang/LC_MESSAGES/quorvel.mo" ] || fail "no $lang translation in the package"
done
left_out=$(cd "$root" && find . \( -name St6unst.log -o -name st6unst -o -name '*.Uninstall.desktop' \) -print)
[ -z "$left_out" ] || fail "a package holds no installation log, remover or uninstall entry: $left_out"
! strings "$app/quorvel" "$app/uninstall-quorvel" | grep QUORVEL_TEST || fail "Quorvel or Uninstall Quorvel holds a test hook"

echo "== Its desktop entry and metainfo"
entry="$root/usr/share/applications/$appid.desktop"
metainfo="$root/usr/share/metainfo/$appid.metainfo.xml"
desktop-file-validate "$entry"
# Pedantic, the one note left is the capital letter of the id (see the README).
appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$tmp/appstream.log")"
notes=$(grep -E '^[EWIP]: ' "$tmp/appstream.log" | grep -v "cid-contains-uppercase-letter" || true)
[ -z "$notes" ] || fail "appstreamcli validate --pedantic: $notes"
grep -qFx "StartupWMClass=$appid" "$entry" || fail "the entry names no window class"
grep -qFx "Exec=quorvel %U" "$entry" || fail "the entry does not start the command on PATH: $(grep Exec "$entry")"
# The desktop actions start the command with their option, which the running copy carries out.
grep -qFx "Actions=search;edit-home-page;" "$entry" || fail "the entry lists no actions"
grep -qFx "Exec=quorvel --search" "$entry" || fail "no Search the Directory action"
grep -qFx "Exec=quorvel --edit-home-page" "$entry" || fail "no Edit Home Page action"
for lang in $languages; do
  grep -q "^Name\[$lang\]=" "$entry" || fail "the entry's action names are not translated into $lang"
  grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "the metainfo is not translated into $lang"
done
grep -qF "<release version=\"$version\" date=\"$date\">" "$metainfo" || fail "the metainfo's release is not $version of $date"
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo's licence"
for kind in homepage bugtracker help; do
  grep -q "<url type=\"$kind\">https://" "$metainfo" || fail "the metainfo has no $kind address"
done
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
grep -q '<control>keyboard</control>' "$metainfo" || fail "the metainfo names no supported controls"
# The copyright file is machine-readable and names the licence; the change log has every release.
copyright="$root/usr/share/doc/quorvel/copyright"
head -1 "$copyright" | grep -qF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
grep -qFx 'License: GPL-3+' "$copyright" || fail "the copyright file does not name GPL-3+"
zcat "$root/usr/share/doc/quorvel/changelog.gz" | dpkg-parsechangelog -l - -S Version | grep -qFx "$version" ||
  fail "the change log does not parse as Debian's"
zcat "$root/usr/share/man/man1/quorvel.1.gz" | grep -q "^\.TH QUORVEL 1 \"$date\"" || fail "the man page's date"
zcat "$root/usr/share/doc/quorvel/changelog.gz" | head -1 | grep -qF "quorvel ($version)" || fail "the change log's version"

# Everything the package holds, with its contents: nothing of it may change below.
snapshot() { (cd "$root" && find . -printf '%p %y %m %s\n' | sort && find . -type f -exec md5sum {} + | sort); }
snapshot >"$tmp/before"

home="$tmp/home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
shortcut="$home/Desktop/Quorvel.desktop"

echo "== Start the unpacked copy"
"$root/usr/bin/quorvel" --help | grep -q "ADDRESS" || fail "--help says nothing of ADDRESS"
on_display timeout 60 dbus-run-session -- "$root/usr/bin/quorvel" --screenshot "$tmp/shot.png" >>"$gui_log" 2>&1 ||
  fail "the screenshot run failed: $(tail -5 "$gui_log")"
[ -s "$tmp/shot.png" ] || fail "no screenshot"
[ -f "$shortcut" ] || fail "no desktop shortcut after the first start"
cp "$shortcut" "$tmp/shortcut"

echo "== Help > Uninstall Quorvel, answered Yes"
class="^${appid//./\\.}\$"
start_gui "$class" "^Quorvel - " "$root/usr/bin/quorvel" || fail "the main window does not show"
pid=$started_pid
main=$window
[ "$(xprop -id "$main" WM_CLASS)" = "WM_CLASS(STRING) = \"$appid\", \"$appid\"" ] ||
  fail "the window's class does not match the desktop entry: $(xprop -id "$main" WM_CLASS)"
# The menu bar, its last menu (Help) and that menu's last item.
press "$main" F10 Left Up Return
wait_window "$class" "^Uninstall\$" "" "$pid" || fail "no question"
question=$window
press "$question" alt+y
wait_window "$class" "^Uninstall\$" "$question" "$pid" || fail "no message after Yes"
message=$window
[ ! -e "$shortcut" ] || fail "the desktop shortcut is still there"
! xdotool search --onlyvisible --name "^Quorvel - " >/dev/null || fail "the main window is still open"
press "$message" Return
wait_end "$pid" || fail "the program ended with status $?"
snapshot | diff "$tmp/before" - || fail "the uninstall command changed the package's files"

echo "== Uninstall Quorvel, answered No, then Yes"
# The shortcut as the first start made it: the uninstallers remove only one that starts this copy.
cp "$tmp/shortcut" "$shortcut"
class="^${appid//./\\.}\\.Uninstall\$"
start_gui "$class" "^Uninstall\$" "$app/uninstall-quorvel" || fail "Uninstall Quorvel asks nothing"
press "$window" alt+n
wait_end "$started_pid" || fail "Uninstall Quorvel answered No ended with status $?"
[ -f "$shortcut" ] || fail "No removed the shortcut"
start_gui "$class" "^Uninstall\$" "$app/uninstall-quorvel" || fail "Uninstall Quorvel asks nothing"
question=$window
press "$question" alt+y
wait_window "$class" "^Uninstall\$" "$question" "$started_pid" || fail "no message after Yes"
press "$window" Return
wait_end "$started_pid" || fail "Uninstall Quorvel answered Yes ended with status $?"
[ ! -e "$shortcut" ] || fail "Uninstall Quorvel left the shortcut"
snapshot | diff "$tmp/before" - || fail "Uninstall Quorvel changed the package's files"

echo "== lintian"
status=0
lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
grep -v '^running with root' "$tmp/lintian.log" || true
[ "$status" = 0 ] || fail "lintian --pedantic reports a tag"
echo "OK"
