#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the colour chooser (130), the picture chooser (131), the about box (145) and
# the language chooser (156, then its question after Done) in English and German.
#   tools/screenshots/choosers.sh OUT_FOLDER [BUILD_FOLDER]
# Needs a build with the galleries (build/ by default) and the screenshot tool, whose path
# SCREENSHOT may give (default /work/shared/tools/screenshot).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: choosers.sh OUT_FOLDER [BUILD_FOLDER]}
bin=${2:-$top/build}/bin
tool=${SCREENSHOT:-/work/shared/tools/screenshot}
mkdir -p "$out"
for lang in us de; do
  "$tool" "$out/130-$lang" "openbox & sleep 0.5; '$bin/gallery_appearance_dialogs' 130 $lang" wait:1
  # The picture chooser, then its path box dropped down.
  "$tool" "$out/131-$lang" "openbox & sleep 0.5; '$bin/gallery_appearance_dialogs' 131 $lang" \
    wait:1 shot click:365,174 wait:1
  "$tool" "$out/145-$lang" "openbox & sleep 0.5; '$bin/gallery_settings_dialogs' 145 $lang" wait:1
  # The chooser, then Done (its close button) and the question that follows.
  "$tool" "$out/156-$lang" "openbox & sleep 0.5; '$bin/gallery_settings_dialogs' 156 $lang" \
    wait:1 shot key:alt+F4 wait:1
done
