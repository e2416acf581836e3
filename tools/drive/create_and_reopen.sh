#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the built program under Xvfb with real key presses and clicks, as a person would:
# start with no settings, Create New File, add a Login entry and type its values, Save As into
# a temporary folder with a password, quit; then start again with that file, log in and find
# the entry. Screenshots of each step go to OUT (default: a new temporary folder).
#   tools/drive/create_and_reopen.sh [OUT] [BUILD]
# Needs xvfb, openbox, xdotool, x11-apps and imagemagick; CI does not run it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:-$(mktemp -d)}
build=${2:-$top/build}
mkdir -p "$out"
for p in xvfb openbox xdotool x11-apps imagemagick; do
  dpkg -s "$p" >/dev/null 2>&1 || apt-get install -y -qq "$p" >/dev/null
done

home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
mkdir -p "$home/Documents" "$home/safes"
safe=$home/safes/drive.vlt
display=:$((70 + RANDOM % 20))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
sleep 0.5
trap 'kill $xvfb 2>/dev/null' EXIT

shot=0
snap() {
  shot=$((shot + 1))
  xwd -root -silent | convert xwd:- "$out/$(printf %02d $shot)-$1.png"
}
# The active window (a dialog, or the main window), to click inside it.
active() { xdotool getactivewindow; }
click() { xdotool mousemove --window "$(active)" "$1" "$2" click 1; sleep 0.6; }
keys() { xdotool key --clearmodifiers "$@"; sleep 0.6; }
typed() { xdotool type --delay 40 "$1"; sleep 0.4; }

"$build/bin/varnholt" >"$out/first-run.log" 2>&1 &
program=$!
sleep 2
snap file-choice
keys Escape                                # Create New File
snap empty-safe
click 57 247                               # Add, below the list
snap type-choice
click 170 134                              # open the type list
typed Lo                                   # Login
keys Return
keys Return                                # OK
snap entry-dialog
for field in "0:Mail account" "1:me@example.org" "2:correct horse"; do
  y=$((12 + 26 * ${field%%:*}))
  click 143 "$y"                           # a tap opens the value prompt
  typed "${field#*:}"
  keys Return
done
snap entry-filled
keys Return                                # OK
snap entry-listed
keys alt+f
keys a                                     # Save As
snap password-question
keys Return                                # Yes: set a password
typed "drive pw"
keys Tab
typed "drive pw"
keys Return
snap file-chooser
typed "$safe"
keys Return
sleep 1
snap saved
keys alt+f
keys x                                     # Exit
sleep 1
wait $program || true
test -s "$safe" && head -c 4 "$safe" | grep -q JWCC && echo "saved $safe (JWCC)"

"$build/bin/varnholt" "$safe" >"$out/second-run.log" 2>&1 &
program=$!
sleep 2
snap login
typed "drive pw"
keys Return
sleep 1
snap reopened
kill $program 2>/dev/null || true
echo "screenshots in $out"
