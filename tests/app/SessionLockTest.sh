#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the session-lock tests on private buses: the session bus of dbus-run-session, and a
# second private bus started as the system bus, where the tests put a fake login1.
#   SessionLockTest.sh APP_TESTS
set -u
# In a sanitizer build, what the D-Bus library keeps at the end is not the program's leak.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/SystemLibraryLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec dbus-run-session -- bash -c '
  work=$(mktemp -d)
  trap "rm -rf \"$work\"" EXIT
  dbus-daemon --session --nofork --address="unix:path=$work/system_bus" &
  daemon=$!
  for _ in $(seq 100); do [ -S "$work/system_bus" ] && break; sleep 0.05; done
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus" VARNHOLT_PRIVATE_BUSES=1
  "$1" --gtest_filter="SessionLock.*"
  status=$?
  kill "$daemon"
  exit "$status"
' session-lock "$1"
