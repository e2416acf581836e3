#!/usr/bin/env bash
# Runs the built program under Xvfb and quits it from the language chooser: Done, then Yes to
# the quit question. The program ends with status 4660, which a shell sees as 52, and the
# language is stored. Skipped (77) where Xvfb, openbox or xdotool is missing.
#   tests/e2e/quit_status.sh PROGRAM
set -u
program=$1
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
home=$(mktemp -d)
trap 'kill $pid $wm $xvfb 2>/dev/null; rm -rf "$home"' EXIT
pid= wm=
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$home/Documents" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
display=:$((120 + RANDOM % 60))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

"$program" >"$home/program.log" 2>&1 &
pid=$!
# Waits until a window with this title (a pattern) is shown, then activates it.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    [ -n "$id" ] && { xdotool windowactivate --sync "$id" 2>/dev/null; echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window $1" >&2
  return 1
}
window 'Safe File' >/dev/null || exit 1
xdotool key Escape                      # Create New File
main=$(window '^Varnholt$') || exit 1
xdotool key --window "$main" alt+t l    # Tools, Language…
sleep 1
xdotool key alt+F4                      # Done: the chooser's close button
sleep 1
xdotool key y                           # Yes: quit
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "the program did not end"; exit 1; }
wait "$pid"
status=$?
pid=
echo "status $status"
grep -q '^locale=' "$XDG_CONFIG_HOME/TOLVANIX/Varnholt.conf" || { echo "locale not stored"; exit 1; }
[ "$status" -eq 52 ] || { cat "$home/program.log"; exit 1; }
