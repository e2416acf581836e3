#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the copies of a safe in English and German: the merge offered for a conflict
# copy a file-sync engine left beside the safe, the main window after the merge, and Restore
# from Backup with the safe's copies; then, for a safe moved to the strong form, the warning
# for a conflict copy in the older form and the offer to delete the older backup copies.
#   tools/screenshots/backups.sh OUT [BUILD]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: backups.sh OUT [BUILD]}
build=${2:-$top/build}
mkdir -p "$out"
# Another X server may hold the display the tool picks: then it is tried again.
shoot() {  # shoot NAME PROGRAM STEPS...
  local name=$1 program=$2; shift 2
  for attempt in 1 2 3; do
    rm -f "$out/$name"-*.png
    /work/shared/tools/screenshot "$out/$name" "$program" "$@" >/dev/null 2>&1 || true
    [ -s "$out/$name-1.png" ] && { ls "$out/$name"-*.png; return; }
  done
  echo "no screenshots of $name" >&2
}
for language in us de; do
  home=$(mktemp -d)
  mkdir -p "$home/.config/TOLVANIX" "$home/Documents"
  index=0; menu=alt+f; item=b
  [ "$language" = de ] && index=1 && menu=alt+d && item=w
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  safe=$home/shots.vlt
  conflict=$home/shots.sync-conflict-20261221-093005-ABCDE27.vlt
  cli=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/bin/varnholt-cli")
  "${cli[@]}" new "$safe" --strong --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$safe" --type 0 --password-fd 3 3<<<'pw'
  cp "$safe" "$conflict"
  printf 'Laptop\nida\nlaptop pass\n' | "${cli[@]}" add "$conflict" --type 0 --password-fd 3 3<<<'pw'
  printf 'Desktop\nida\ndesk pass\n' | "${cli[@]}" add "$safe" --type 0 --password-fd 3 3<<<'pw'
  shoot "backups-$language" \
    "openbox & sleep 0.5; HOME=$home XDG_CONFIG_HOME=$home/.config $build/bin/varnholt $safe" \
    wait:2 type:pw key:Return wait:5 shot key:Return wait:2 shot key:$menu wait:0.5 \
    key:$item wait:2 shot key:Escape
  # A safe made in the older form, then moved to the strong form; its conflict copy stays older.
  older=$home/older.vlt
  "${cli[@]}" new "$older" --legacy --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$older" --type 0 --password-fd 3 3<<<'pw'
  cp "$older" "$home/older (Ida's conflicted copy 2026-12-21).vlt"
  "${cli[@]}" convert "$older" --strong --password-fd 3 3<<<'pw'
  shoot "older-$language" \
    "openbox & sleep 0.5; HOME=$home XDG_CONFIG_HOME=$home/.config $build/bin/varnholt $older" \
    wait:2 type:pw key:Return wait:5 shot key:Return wait:2 key:$menu wait:1 key:s wait:5 \
    shot key:Return
done
