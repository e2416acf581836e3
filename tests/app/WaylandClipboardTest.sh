#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built program on Qt's Wayland platform under weston, whose X11 backend inside a
# virtual X server gives it a seat that xdotool types into. Logs in to a safe, copies the
# password of its entry with Ctrl+C and reads the clipboard back with wl-paste: the value until
# the delay ends, then empty text for good (weston keeps a copy of a clipboard a program drops,
# so a value that is only dropped comes back), and empty after the program ended as well. Also
# checks what Wayland shows of the program: its app id names the desktop file, no on-screen
# keyboard is asked for on the password dialog, and the window's stored placement holds no
# made-up position.
#   WaylandClipboardTest.sh PROGRAM CLI     (KEEP=1 keeps the work folder with the logs)
set -u
program=$1
cli=$2
work=$(mktemp -d)
xvfb=
weston=
app=
cleanup() {
  for pid in $app $weston $xvfb; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $work" && return
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1"
  [ -f "$work/weston.log" ] && { echo "--- weston:"; tail -20 "$work/weston.log"; }
  [ -f "$work/program.log" ] && { echo "--- program:"; grep -v '^\[' "$work/program.log" | tail -20; }
  exit 1
}

# A user of its own: no settings, documents or safes of the caller's are touched.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/TOLVANIX" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY
# In a sanitizer build the leak check at the end cannot follow what Qt's Wayland plugin holds
# through libwayland's objects (kept in a map of pointers with flags in their low bits), so all
# of it, the clipboard's offers too, looks lost; the program's own memory is checked by the tests
# that run it on the other platforms.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

password=open-sesame
secret=wl-S3cret-42
safe=$work/mail.vlt
printf '%s\n' "$password" >"$work/password"
"$cli" new "$safe" --legacy --password-fd 3 3<"$work/password" || fail "the safe was not made"
printf 'Mail\nalice\n%s\n\n\n\n\n\n\n\n' "$secret" |
  "$cli" add "$safe" --type 0 --password-fd 3 3<"$work/password" >/dev/null ||
  fail "the entry was not added"
printf '[Config]\nclipboardSeconds=2\n' >"$XDG_CONFIG_HOME/TOLVANIX/Varnholt.conf"

# waits TENTHS COMMAND...: runs the command every tenth of a second until it succeeds.
waits() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
# What the clipboard offers as text; nothing when it offers nothing.
paste() {
  timeout 5 wl-paste --no-newline 2>/dev/null
}
held_is() {
  [ "$(paste)" = "$1" ]
}
# Without a protocol for clipboard tools weston has, wl-paste takes the keyboard for a moment to
# read the clipboard, and weston gives it back to the program a little later; keys sent before
# that are lost, so each key waits for it and is sent again if it had no effect.
copy_password() {
  for _ in 1 2 3 4 5; do
    sleep 1.5
    xdotool key ctrl+c
    sleep 0.5
    held_is "$secret" && return 0
  done
  return 1
}
program_ended() {
  ! kill -0 "$app" 2>/dev/null
}
exit_program() {
  for _ in 1 2 3; do
    sleep 1.5
    xdotool key alt+f
    sleep 0.7
    xdotool key x
    waits 30 program_ended && return 0
    xdotool key Escape
  done
  return 1
}
log_lines() {
  wc -l <"$work/program.log"
}
# True when a window got the keyboard after line FROM of the log and after the program made its
# COUNT-th window.
keyboard_entered() {
  awk -v from="$1" -v count="$2" '
    /-> xdg_surface@[0-9]+\.get_toplevel/ { windows++ }
    NR > from && windows >= count && /wl_keyboard@[0-9]+\.enter/ { found = 1 }
    END { exit !found }' "$work/program.log"
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
waits 100 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY
WAYLAND_DISPLAY=varnholt-test
weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=900 --height=700 \
  --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
waits 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"
export WAYLAND_DISPLAY
# Keys go to the X window under the pointer: weston's, which hands them to its focused window.
xdotool mousemove 890 690

# The client's protocol log tells when a window has the keyboard and what the program asked.
WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$program" "$safe" >"$work/program.log" 2>&1 &
app=$!
# The second window is the password dialog.
waits 300 keyboard_entered 0 2 || fail "the password dialog did not get the keyboard"
sleep 0.5
xdotool type --delay 40 "$password"
before=$(log_lines)
xdotool key Return
waits 100 keyboard_entered "$before" 2 || fail "the main window did not get the keyboard back"
sleep 0.5
# From the type box to the search box, and from there to the first row.
xdotool key Tab
sleep 0.3
xdotool key Down
sleep 0.3
copy_password || fail "the copied password is not on the clipboard"
timeout 5 wl-paste --list-types | grep -qx 'x-kde-passwordManagerHint' ||
  fail "the copy is not marked for clipboard histories"

# Two seconds later the clipboard holds empty text, still marked, and keeps it.
waits 60 held_is "" || fail "the password is still on the clipboard after the delay"
timeout 5 wl-paste --list-types | grep -qx 'x-kde-passwordManagerHint' ||
  fail "the empty text in its place is not marked"
sleep 3
held_is "" || fail "the password came back on the clipboard: $(paste | wc -c) bytes"

# Copied again and the program ended at once through File, Exit: nothing is left.
copy_password || fail "the second copy is not on the clipboard"
exit_program || fail "the program did not end"
wait "$app"
status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
held_is "" || fail "the password is on the clipboard after the program ended"
sleep 1
held_is "" || fail "the password came back after the program ended"

grep -q 'set_app_id("org.tolvanix.Varnholt")' "$work/program.log" ||
  fail "the app id does not name the desktop file"
if grep -q 'show_input_panel' "$work/program.log"; then
  fail "the program asked for the on-screen keyboard on a desktop without a touch screen"
fi
placement=$(sed -n 's/^WindowPlacement=//p' "$XDG_CONFIG_HOME/TOLVANIX/Varnholt.conf")
[[ "$placement" =~ ^[0-9]+\ [0-9]+\ [01]$ ]] ||
  fail "the stored placement is not size and maximised only: '$placement'"
echo "the clipboard held the password for its delay and empty text after it and after the end"
