#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the password and safe-file dialogs in English and German, with text typed
# where a dialog has fields.
# Usage: tools/screenshots/app_dialogs.sh OUT_FOLDER [BUILD_FOLDER]
set -eu
out=${1:?usage: $0 OUT_FOLDER [BUILD_FOLDER]}
build=$(realpath "${2:-build}")
shot=/work/shared/tools/screenshot
mkdir -p "$out"
# name, gallery arguments after the language, steps for the screenshot tool
shots=(
  "132-code|132 code|type:0815"
  "132-value|132 value|"
  "132-menu|132 value|key:Menu"
  "146|146|type:secret key:Tab type:secret"
  "147|147|"
  "148|148|type:secret"
  "150-34059|150 34059|"
  "150-34058|150 34058|"
  "160|160|"
  "161|161|wait:1"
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
        "openbox & sleep 0.5; $build/bin/gallery_app_dialogs $dialog $language $*" \
        wait:1 $steps >/dev/null 2>&1 || true
      [ -s "$out/$name-$language-1.png" ] && break
    done
    [ -s "$out/$name-$language-1.png" ] && echo "$out/$name-$language-1.png" ||
      echo "no screenshot of $name in $language" >&2
  done
done
