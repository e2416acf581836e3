#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the entry, type choice and text view dialogs in English and German; the clicks
# assume the dialog centred on the tool's 800 x 600 screen by openbox.
# Usage: tools/screenshots/entry_ui.sh OUT_FOLDER [BUILD_FOLDER]
set -eu
out=${1:?usage: $0 OUT_FOLDER [BUILD_FOLDER]}
build=$(realpath "${2:-build}")
shot=/work/shared/tools/screenshot
mkdir -p "$out"
# name, gallery arguments after the language, steps for the screenshot tool
shots=(
  "133-add|133 add|"
  "133-edit|133 edit|"
  "133-edit-scrolled|133 edit|click:500,163 click:500,163 click:500,163 click:500,163 click:500,163 click:500,163"
  "133-edit-tap|133 edit|click:410,163"
  "133-view|133 view|"
  "134|134|"
  "134-open|134|click:443,255"
  "144-guide|144 guide|"
  "144-empty|144 empty|"
)
for language in us de; do
  for entry in "${shots[@]}"; do
    IFS='|' read -r name arguments steps <<<"$entry"
    set -- ${arguments}
    dialog=$1; shift
    # Another X server may hold the display the tool picks: try again then.
    for attempt in 1 2 3; do
      rm -f "$out/$name-$language"-*.png
      # shellcheck disable=SC2086
      "$shot" "$out/$name-$language" \
        "openbox & sleep 0.5; $build/bin/gallery_entry_ui $dialog $language $*" \
        wait:1 $steps >/dev/null 2>&1 || true
      [ -s "$out/$name-$language-1.png" ] && break
    done
    [ -s "$out/$name-$language-1.png" ] && echo "$out/$name-$language-1.png" ||
      echo "no screenshot of $name in $language" >&2
  done
done
