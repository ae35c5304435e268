# Sourced by the end-to-end scripts: a user at the X display, who finds windows by class and
# title and answers them with the keyboard (xdotool, through XTest), as a person would.

# Runs a program that needs the display. Xvfb resets when its last client has gone, and a
# program started during the reset cannot connect and ends with status 1 before doing anything:
# such a start is tried again.
on_display() {
  local status
  for _ in 1 2 3 4 5; do
    status=0
    "$@" || status=$?
    [ "$status" = 1 ] || return "$status"
    sleep 0.5
  done
  return "$status"
}

# Sets window to the id of the first visible window whose class (WM_CLASS) matches CLASS-REGEX
# and whose title matches TITLE-REGEX, other than the window SKIP. Fails after 30 seconds, or as
# soon as the process PID (when given) has ended.
wait_window() {
  local class=$1 title=$2 skip=${3:-} pid=${4:-} deadline=$((SECONDS + 30)) w
  window=
  while ((SECONDS < deadline)); do
    for w in $(xdotool search --onlyvisible --classname "$class" 2>/dev/null); do
      [ "$w" != "$skip" ] || continue
      if [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $title ]]; then
        window=$w
        return 0
      fi
    done
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

# Starts PROGRAM [ARGUMENTS...] in the background, with a session bus of its own so that no copy
# running elsewhere answers its single-instance test, and waits for its window of CLASS-REGEX
# and TITLE-REGEX. Sets started_pid and window. A start that could not reach the display (see
# on_display) is tried again.
start_gui() {
  local class=$1 title=$2 status
  shift 2
  for _ in 1 2 3 4 5; do
    dbus-run-session -- "$@" >>"${gui_log:-/dev/null}" 2>&1 &
    started_pid=$!
    wait_window "$class" "$title" "" "$started_pid" && return 0
    status=0
    wait_end "$started_pid" || status=$?
    [ "$status" = 1 ] || return 1
    sleep 0.5
  done
  return 1
}

# Gives WINDOW the keyboard focus and types KEYS there, one after the other.
press() {
  local target=$1
  shift
  timeout 10 xdotool windowfocus --sync "$target"
  xdotool key --clearmodifiers "$@"
}

# Waits at most 30 seconds for the background process PID to end and returns its exit status.
wait_end() {
  local pid=$1 deadline=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" || true
    return 124
  fi
  wait "$pid"
}
