#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs rounds (200 unless given) of two `varnholt-cli add` on one safe at the same moment and
# prints how many entries the safe then holds: twice the rounds when none was lost.
#   tools/parallel_adds.sh [VARNHOLT_CLI] [ROUNDS]
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=${1:-$top/build/bin/varnholt-cli}
rounds=${2:-200}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own, so that neither the user's settings nor their backup folder are touched.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"
safe=$work/safe.vlt
# A plain safe, so that the rounds measure the locking, not the key derivation.
"$tool" new "$safe" --password-fd 3 3<<<""

failed=0
for ((round = 1; round <= rounds; round++)); do
  printf 'round %s first\nuser\npassword\n' "$round" |
    "$tool" add "$safe" --type Login >/dev/null 2>>"$work/errors" &
  first=$!
  printf 'round %s second\nuser\npassword\n' "$round" |
    "$tool" add "$safe" --type Login >/dev/null 2>>"$work/errors" &
  second=$!
  wait "$first" || failed=$((failed + 1))
  wait "$second" || failed=$((failed + 1))
done

count=$("$tool" ls "$safe" | wc -l)
echo "$count entries after $rounds rounds of two parallel adds ($failed adds failed)"
if [ "$failed" -ne 0 ] || [ "$count" -ne $((2 * rounds)) ]; then
  cat "$work/errors" >&2
  exit 1
fi
