#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the program's start with a safe that has a password, in English and German:
# the login window, the main window with its entries, a tapped row with the item buttons, and
# the type box open.
#   tools/screenshots/main_window.sh OUT [BUILD]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: main_window.sh OUT [BUILD]}
build=${2:-$top/build}
mkdir -p "$out"
for language in us de; do
  home=$(mktemp -d)
  mkdir -p "$home/.config/TOLVANIX" "$home/Documents"
  index=0; [ "$language" = de ] && index=1
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  safe=$home/shots.vlt
  cli=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/bin/varnholt-cli")
  "${cli[@]}" new "$safe" --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$safe" --type 0 --password-fd 3 3<<<'pw'
  printf 'Front door\n4711\n' | "${cli[@]}" add "$safe" --type 5 --code --password-fd 3 3<<<$'pw\n1234'
  printf 'Savings\nNorth Bank\nDE00 1234\nNOBADE00\nA. Person\n0000\nsince 2020\n' | "${cli[@]}" add "$safe" --type 2 --password-fd 3 3<<<'pw'
  /work/shared/tools/screenshot "$out/main-$language" \
    "openbox & sleep 0.5; HOME=$home XDG_CONFIG_HOME=$home/.config $build/bin/varnholt $safe" \
    wait:1 shot type:pw key:Return wait:1 shot click:320,214 shot click:430,151 wait:0.5 shot \
    key:Escape
done
