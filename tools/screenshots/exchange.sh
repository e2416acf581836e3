#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of import and export in the program, in English and German: the File menu, the
# import's file chooser and its report of what it took and could not keep, the export's warning,
# the entry code it asks and its report.
#   tools/screenshots/exchange.sh OUT [BUILD]    (LANGUAGES="de" for one language)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: exchange.sh OUT [BUILD]}
build=${2:-$top/build}
mkdir -p "$out"
for language in ${LANGUAGES:-us de}; do
  home=$(mktemp -d)
  mkdir -p "$home/.config/TOLVANIX" "$home/Documents"
  # The menu's and the answers' access keys differ by language.
  index=0; file=alt+f; export=t; yes=alt+y
  [ "$language" = de ] && index=1 && file=alt+d && export=x && yes=alt+j
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  safe=$home/shots.vlt
  cli=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/bin/varnholt-cli")
  "${cli[@]}" new "$safe" --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$safe" --type 0 --password-fd 3 3<<<'pw'
  printf 'Front door\n4711\n' | "${cli[@]}" add "$safe" --type 5 --code --password-fd 3 3<<<$'pw\n1234'
  cp "$top/tests/exchange/samples/keepass2.xml" "$home/keepass.xml"
  program="openbox & sleep 0.5; HOME=$home XDG_CONFIG_HOME=$home/.config $build/bin/varnholt $safe"
  # Another X server may hold the display the tool picks: try again then.
  take() {
    local name=$1; shift
    for attempt in 1 2 3; do
      rm -f "$out/$name"-*.png
      if /work/shared/tools/screenshot "$out/$name" "$program" "$@" 2>&1 |
        grep -q "open display"; then
        continue
      fi
      ls "$out/$name"-*.png
      return
    done
    echo "no screenshots of $name" >&2
  }
  take "import-$language" wait:1 type:pw key:Return wait:1 key:"$file" wait:0.5 shot key:i \
    wait:1 shot type:"$home/keepass.xml" key:Return wait:1 shot key:Return wait:0.5
  take "export-$language" wait:1 type:pw key:Return wait:1 key:"$file" key:"$export" wait:1 shot \
    key:"$yes" wait:1 shot type:"$home/export.xml" key:Return wait:1 shot type:1234 key:Return \
    wait:1 shot key:Return
done
