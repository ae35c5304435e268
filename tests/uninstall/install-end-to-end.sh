#!/usr/bin/env bash
# Installs Quorvel as a packager and as a user would, and removes it again with the uninstaller.
# Arguments: CMAKE BUILD-DIR APP-ID APP-FOLDER REMOVER-FOLDER (the last two relative to the prefix).
set -euo pipefail
cmake=$1 build=$2 appid=$3 appdir=$4 removerdir=$5
# Without links, as the installation log records the prefix.
tmp=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../support/desktop-user.sh"
uninstall_class="^${appid//./\\.}\\.Uninstall\$"
# Runs the uninstaller PROGRAM and answers its question with KEY at the keyboard.
uninstall_answering() {
  start_gui "$uninstall_class" "^Uninstall\$" "$1" || fail "$1 asks nothing"
  press "$window" "$2"
  wait_end "$started_pid" || fail "$1 ended with status $?"
}
# The FILE entries of a log, one path a line.
logged_files() { sed -n 's/^FILE //p' "$1"; }

echo "== A packager's install into a staging DESTDIR"
DESTDIR="$tmp/stage" "$cmake" --install "$build" --prefix /opt/quorvel-e2e >/dev/null
stage="$tmp/stage/opt/quorvel-e2e"
log="$stage/$appdir/St6unst.log"
for f in "$appdir/quorvel" "$appdir/uninstall-quorvel" "$appdir/Links1.dat" "$appdir/Links2.dat" \
         "$appdir/home.htm" "$appdir/readme.txt" "$appdir/St6unst.log" bin/quorvel "$removerdir/st6unst" \
         "share/applications/$appid.desktop" "share/applications/$appid.Uninstall.desktop" \
         "share/icons/hicolor/scalable/apps/$appid.svg" "share/icons/hicolor/symbolic/apps/$appid-symbolic.svg" \
         "share/icons/hicolor/48x48/apps/$appid.png" "share/metainfo/$appid.metainfo.xml" \
         share/man/man1/quorvel.1; do
  [ -e "$stage/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$stage/share/applications/$appid.desktop" "$stage/share/applications/$appid.Uninstall.desktop"
appstreamcli validate --no-net "$stage/share/metainfo/$appid.metainfo.xml"
grep -qFx "PREFIX /opt/quorvel-e2e" "$log" || fail "the log does not record the final prefix"
! grep -q "$tmp" "$log" || fail "the log names the staging folder"
grep -qFx 'Exec="/opt/quorvel-e2e/bin/quorvel" %U' "$stage/share/applications/$appid.desktop" ||
  fail "the desktop entry does not start the installed program"
grep -qFx 'Name=Uninstall Quorvel' "$stage/share/applications/$appid.Uninstall.desktop" || fail "uninstall entry's name"
grep -qFx "StartupWMClass=$appid" "$stage/share/applications/$appid.desktop" || fail "the entry names no window class"
! strings "$stage/$appdir/quorvel" "$stage/$appdir/uninstall-quorvel" "$stage/$removerdir/st6unst" | grep QUORVEL_TEST ||
  fail "the program, the uninstaller or the remover holds a test hook"
# Everything in the staging tree, and nothing else, is in the log (the log does not list itself).
diff <(cd "$tmp/stage" && find . -type f -o -type l | sed 's|^\.||' | grep -v '/St6unst.log$' | sort) \
     <(logged_files "$log" | sort) || fail "the log and the installed files differ"

echo "== A user's install into a prefix with a space"
prefix="$tmp/pre fix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
app="$prefix/$appdir"
log="$app/St6unst.log"
# Installing again over it keeps the log as it was, folders the first install created included.
cp "$log" "$tmp/first.log"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cmp -s "$log" "$tmp/first.log" || fail "a reinstall changed the log: $(diff "$tmp/first.log" "$log")"
desktop-file-validate "$prefix/share/applications/$appid.desktop" "$prefix/share/applications/$appid.Uninstall.desktop"
grep -qFx "Exec=\"$prefix/bin/quorvel\" %U" "$prefix/share/applications/$appid.desktop" || fail "Exec with a space"
home="$tmp/home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
# This copy runs under an id of its own, apart from any Quorvel running on the display.
test_id="org.quorvel.e2e$$"

[ "$("$prefix/bin/quorvel" --version)" = "quorvel 1.4.5" ] || fail "--version"
"$prefix/bin/quorvel" --help | grep -q -- '--screenshot' || fail "--help lacks --screenshot"
status=0
"$prefix/bin/quorvel" --bogus 2>"$tmp/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option ends with $status, not 2"
grep -qFx "quorvel: unknown option '--bogus'" "$tmp/err" || fail "unknown option message: $(cat "$tmp/err")"

on_display timeout 90 "$prefix/bin/quorvel" --gapplication-app-id "$test_id" --screenshot "$tmp/shot.png"
[ -s "$tmp/shot.png" ] || fail "no screenshot"
[ -f "$XDG_DATA_HOME/quorvel/home.htm" ] || fail "no per-user home.htm"
cmp -s "$XDG_DATA_HOME/quorvel/home.htm" "$app/home.htm" || fail "per-user home.htm is not the default copy"
[ -f "$home/Desktop/Quorvel.desktop" ] || fail "no desktop shortcut after the first start"

echo mine >"$app/notes.txt"
logged_files "$log" >"$tmp/logged"

echo "== A second installation, in folders the install creates, removed by its own uninstaller"
# ';' is CMake's list separator; '%' starts a field code in a desktop entry's Exec.
other="$tmp/made/by;install/q%1"
"$cmake" --install "$build" --prefix "$other" >/dev/null
olog="$other/$appdir/St6unst.log"
grep -qFx "PREFIX $other" "$olog" || fail "the log does not record a prefix holding ';': $(head -3 "$olog")"
diff <(find "$other" -type f -o -type l | grep -v '/St6unst.log$' | sort) <(logged_files "$olog" | sort) ||
  fail "the log and the files installed under a prefix holding ';' differ"
for d in "$tmp/made" "$tmp/made/by;install" "$other"; do
  grep -qFx "PREFIXDIR $d" "$olog" || fail "the log does not list the created prefix folder $d"
done
desktop-file-validate "$other/share/applications/$appid.desktop" "$other/share/applications/$appid.Uninstall.desktop"
# GIO starts the entry (answered No, the uninstaller ends at once).
gio launch "$other/share/applications/$appid.Uninstall.desktop" ||
  fail "GIO does not start the uninstall entry of a prefix holding '%'"
wait_window "$uninstall_class" "^Uninstall\$" || fail "the uninstaller GIO started asks nothing"
press "$window" alt+n
for _ in $(seq 1 100); do xdotool search --onlyvisible --classname "$uninstall_class" >/dev/null || break; sleep 0.1; done
! xdotool search --onlyvisible --classname "$uninstall_class" >/dev/null || fail "No does not end the uninstaller"
# "Path" names the first installation, the one that ran; this uninstaller removes its own.
cp "$home/Desktop/Quorvel.desktop" "$tmp/shortcut"
uninstall_answering "$other/$appdir/uninstall-quorvel" alt+y
for _ in $(seq 1 100); do [ -e "$tmp/made" ] || break; sleep 0.1; done
[ ! -e "$tmp/made" ] || fail "the second installation is not removed whole: $(find "$tmp/made")"
[ -f "$log" ] || fail "the second installation's uninstaller removed the first one's log"
while IFS= read -r f; do
  [ -e "$f" ] || [ -L "$f" ] || fail "the second installation's uninstaller removed $f"
done <"$tmp/logged"
# The desktop shortcut starts the first installation: the second one's uninstaller leaves it.
cmp -s "$tmp/shortcut" "$home/Desktop/Quorvel.desktop" ||
  fail "the second installation's uninstaller removed the first one's desktop shortcut"
echo "== Uninstall, answered No"
uninstall_answering "$app/uninstall-quorvel" alt+n
[ -f "$log" ] && [ -f "$home/Desktop/Quorvel.desktop" ] || fail "No removed something"

echo "== Uninstall, answered Yes"
uninstall_answering "$app/uninstall-quorvel" alt+y
# The remover runs on after the uninstaller has ended: wait until the prefix holds no more than
# what must stay.
expected="./lib ./lib/quorvel ./lib/quorvel/notes.txt "
left() { (cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' '); }
for _ in $(seq 1 100); do [ "$(left)" != "$expected" ] || break; sleep 0.1; done
[ ! -e "$log" ] || fail "the log is still there"
[ ! -e "$home/Desktop/Quorvel.desktop" ] || fail "the desktop shortcut is still there"
while IFS= read -r f; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "still there: $f"
done <"$tmp/logged"
[ "$(cat "$app/notes.txt")" = mine ] || fail "the user's file is gone"
[ -f "$XDG_DATA_HOME/quorvel/home.htm" ] || fail "the user's home.htm is gone"
[ ! -e "$prefix/$removerdir" ] || fail "the remover's folder is still there"
[ "$(left)" = "$expected" ] || fail "left behind: $(left)"
echo "OK"
