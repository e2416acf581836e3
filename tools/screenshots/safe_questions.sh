#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of how the program guards a safe, in English and German: the title of a weak
# safe, the offer of the strong form at its first save, the title with unsaved changes, the
# question that turns strong protection off, the warning about a file weaker than before, and
# the question about a file the tool changed meanwhile with the merge's message.
#   tools/screenshots/safe_questions.sh OUT [BUILD]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: safe_questions.sh OUT [BUILD]}
build=${2:-$top/build}
mkdir -p "$out"
# shoot NAME PROGRAM STEPS...: the screenshots, again when another X server took the display.
shoot() {
  local name=$1 program=$2 attempt
  shift 2
  for attempt in 1 2 3; do
    rm -f "$out/$name"-*.png
    if /work/shared/tools/screenshot "$out/$name" "$program" "$@" 2>&1 |
      grep -q 'unable to open display' ||
      grep -Eq 'already running|could not connect|platform plugin' \
        "$out/$name.log"; then
      continue
    fi
    ls "$out/$name"-*.png
    return 0
  done
  echo "no screenshots of $name" >&2
}
for language in us de; do
  home=$(mktemp -d)
  mkdir -p "$home/.config/TOLVANIX" "$home/Documents"
  # The menu keys of the language: File, Save, Tools, Strong Protection.
  index=0 file=alt+f save=s tools=alt+t strong=s
  [ "$language" = de ] && index=1 file=alt+d save=s tools=alt+x strong=k
  printf '[Config]\nlocale=%s\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  env=(env HOME="$home" XDG_CONFIG_HOME="$home/.config")
  cli=("${env[@]}" "$build/bin/varnholt-cli")
  program="${env[*]} $build/bin/varnholt"

  weak=$home/old.vlt
  "${cli[@]}" new "$weak" --legacy --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$weak" --type 0 --password-fd 3 3<<<'pw'
  # The title, the offer at the first save (answered No), the title with a change, the question
  # that turns strong protection off again.
  shoot "weak-$language" "openbox & sleep 0.5; $program $weak" \
    wait:1 type:pw key:Return wait:1 shot key:$file key:$save wait:0.5 shot key:Tab key:space \
    wait:0.5 key:$tools key:$strong wait:0.5 shot key:$tools key:$strong wait:0.5 shot key:Escape

  strong=$home/mine.vlt
  "${cli[@]}" new "$strong" --password-fd 3 3<<<'pw'
  printf 'Mail account\nme@example.org\nsecret\n' | "${cli[@]}" add "$strong" --type 0 --password-fd 3 3<<<'pw'
  # The tool adds an entry while the program has the safe open; the program then saves.
  shoot "changed-$language" \
    "openbox & sleep 0.5; (sleep 6; printf 'Front door\n4711\n' | ${cli[*]} add $strong --type 5 --password-fd 3 3<<<pw) & $program $strong" \
    wait:1 type:pw key:Return wait:5 key:$file key:$save wait:1 shot key:Return wait:4 shot key:Return

  # The strong safe is replaced by a plain one: the program warns before it opens it.
  "${cli[@]}" new "$home/plain.vlt" --password-fd 3 3<<<''
  cp "$home/plain.vlt" "$strong"
  shoot "weaker-$language" "openbox & sleep 0.5; $program $strong" \
    wait:1 shot key:Return
done
