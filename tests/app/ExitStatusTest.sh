#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built program in a virtual X server as a user would: Tools, Language, then the
# chooser's close button (Done) and Yes to the quit question. The program must end with the
# chooser's status 4660, which a shell sees as 4660 mod 256 = 52.
#   ExitStatusTest.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A user of its own: no settings, documents or safes of the caller's are touched.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# In a sanitizer build, what the desktop's libraries keep at the end is not the program's leak.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/SystemLibraryLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  # Waits (up to TRIES tenths of a second) until the window manager has made another window
  # than the one given the active one (menus never are), and prints it.
  next_window() {
    local window
    for _ in $(seq "${TRIES:-200}"); do
      window=$(xdotool getactivewindow 2>/dev/null)
      if [ -n "$window" ] && [ "$window" != "$1" ]; then echo "$window"; return 0; fi
      sleep 0.1
    done
    return 1
  }
  # What had the focus when a step failed, for the log.
  fail() {
    echo "$1 (the active window: $(xdotool getactivewindow getwindowname 2>/dev/null))"
    kill $program
    exit "$2"
  }
  # Gives the window the keyboard as well: the window manager can mark a new window active
  # before the X server has moved the input focus to it, and keys sent then are lost.
  focus() {
    timeout 2 xdotool windowfocus --sync "$1" 2>/dev/null
  }
  # The window manager must be up before the program, so that it gives new windows the focus.
  openbox >/dev/null 2>&1 &
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  sleep 1
  "$1" >"$2/program.log" 2>&1 &
  program=$!
  # Without a remembered safe the start-up offers the file choice first: Create New File.
  # A loaded machine (or a sanitizer build) can take a while to start the program.
  choice=$(TRIES=600 next_window none) || fail "the file choice did not appear" 89
  # Escape again only while the choice still has the focus: a second one in the main window
  # would close it.
  main=
  for _ in 1 2 3 4 5; do
    sleep 0.5
    if [ "$(xdotool getactivewindow 2>/dev/null)" = "$choice" ]; then
      focus "$choice"
      xdotool key --clearmodifiers Escape
    fi
    main=$(TRIES=40 next_window "$choice") && break
  done
  [ -n "$main" ] || fail "the main window did not appear" 90
  # A key pressed while the new window is still taking the focus can be lost: try again,
  # as a user would, after closing whatever opened.
  chooser=
  for _ in 1 2 3; do
    sleep 0.5
    focus "$main"
    xdotool key --clearmodifiers alt+t
    sleep 0.5
    xdotool key --clearmodifiers l
    chooser=$(TRIES=30 next_window "$main") && break
    xdotool key --clearmodifiers Escape Escape
  done
  [ -n "$chooser" ] || fail "the chooser did not open" 91
  sleep 0.5
  focus "$chooser"
  xdotool key --clearmodifiers alt+F4
  question=$(next_window "$chooser") || fail "no question after Done" 92
  sleep 0.5
  focus "$question"
  xdotool key --clearmodifiers Return
  # A sanitizer build takes its time to end.
  for _ in $(seq 300); do kill -0 $program 2>/dev/null || break; sleep 0.1; done
  if kill -0 $program 2>/dev/null; then echo "the program is still running"; kill $program; exit 93; fi
  wait $program
' exit-status "$program" "$work"
status=$?
if [ "$status" -ne 52 ]; then
  echo "exit status $status, expected 52 (4660 mod 256)"
  cat "$work/program.log" 2>/dev/null
  exit 1
fi
echo "exit status 52 (4660 mod 256)"
