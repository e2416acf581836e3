#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the main window on a desktop, in English and German: the window at the larger
# size the settings remember, a search typed after Ctrl+F, Down to the first found row, the File
# menu with its keys; the smallest window with a search and the entry dialog reached with Tab;
# the smallest window at twice the scale; and a larger entry dialog. The clicks assume openbox
# on the tool's 800 x 600 screen.
#   tools/screenshots/desktop_window.sh OUT [BUILD]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: desktop_window.sh OUT [BUILD]}
build=${2:-$top/build}
mkdir -p "$out"
for language in us de; do
  home=$(mktemp -d)
  mkdir -p "$home/.config/TOLVANIX" "$home/Documents"
  index=0; menu=f; [ "$language" = de ] && index=1 && menu=d
  safe=$home/shots.vlt
  cli=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/bin/varnholt-cli")
  "${cli[@]}" new "$safe" --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$safe" --type 0 --password-fd 3 3<<<'pw'
  printf 'Mailing list archive\nhttps://lists.example.org\nme\nsecret\nweekly digest\n' | "${cli[@]}" add "$safe" --type 1 --password-fd 3 3<<<'pw'
  printf 'Front door\n4711\n' | "${cli[@]}" add "$safe" --type 5 --code --password-fd 3 3<<<$'pw\n1234'
  printf 'Savings\nNorth Bank\nDE00 1234\nNOBADE00\nA. Person\n0000\nsince 2020\n' | "${cli[@]}" add "$safe" --type 2 --password-fd 3 3<<<'pw'
  printf 'Webmail of the family with a rather long title\nhttps://mail.example.org\nfamily\nsecret\nshared\n' | "${cli[@]}" add "$safe" --type 1 --password-fd 3 3<<<'pw'
  run="HOME=$home XDG_CONFIG_HOME=$home/.config $build/bin/varnholt $safe"
  # A larger window, as an earlier run left it.
  printf '[Config]\nlocale=%s\nWindowPlacement=60 40 520 440 0\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  /work/shared/tools/screenshot "$out/large-$language" "openbox & sleep 0.5; $run" \
    wait:2 type:pw key:Return wait:1.5 shot key:ctrl+f type:mail wait:0.5 shot key:Down shot \
    key:alt+$menu wait:0.5 shot key:Escape || true
  # The smallest window, at the normal scale and at twice it.
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  /work/shared/tools/screenshot "$out/small-$language" "openbox & sleep 0.5; $run" \
    wait:2 type:pw key:Return wait:1.5 shot key:ctrl+f type:mail wait:0.5 shot \
    click:330,219 wait:0.5 click:450,381 wait:2 key:Tab key:Tab wait:1 shot key:Escape || true
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  /work/shared/tools/screenshot "$out/scale2-$language" "openbox & sleep 0.5; QT_SCALE_FACTOR=2 $run" \
    wait:2 type:pw key:Return wait:2 || true
  # The entry dialog made larger: its value fields grow and long values no longer need spins.
  grow="(for i in \$(seq 60); do id=\$(xdotool search --name ': Webmail' | head -1);
    if [ -n \"\$id\" ]; then sleep 1; xdotool windowsize \$id 460 330; break; fi; sleep 0.5; done)"
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  /work/shared/tools/screenshot "$out/entry-grown-$language" \
    "openbox & sleep 0.5; $grow & $run" \
    wait:2 type:pw key:Return wait:1.5 key:ctrl+f type:webmail key:Down wait:0.5 click:450,381 \
    wait:4 || true
done
