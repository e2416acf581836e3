#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of copying, hidden secret fields, the password generator, the lock and the unlock,
# in English and German, on a safe with a password and hidden secret fields.
#   tools/screenshots/secrets.sh OUT [BUILD]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: secrets.sh OUT [BUILD]}
build=${2:-$top/build}
mkdir -p "$out"
for language in us de; do
  home=$(mktemp -d)
  mkdir -p "$home/.config/TOLVANIX" "$home/Documents"
  index=0; tools=alt+t; lock=k
  [ "$language" = de ] && index=1 tools=alt+x lock=r
  printf '[Config]\nlocale=%s\nhideSecrets=1\n' "$index" >"$home/.config/TOLVANIX/Varnholt.conf"
  safe=$home/shots.vlt
  cli=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/bin/varnholt-cli")
  "${cli[@]}" new "$safe" --password-fd 3 3<<<'pw' >/dev/null
  printf 'Mail account\nme@example.org\nsecret-mail-pw\n' | "${cli[@]}" add "$safe" --type 0 --password-fd 3 3<<<'pw' >/dev/null
  printf 'Front door\n4711\n' | "${cli[@]}" add "$safe" --type 5 --password-fd 3 3<<<'pw' >/dev/null
  # The row's context menu; View with the field hidden, then shown; the secret field's prompt
  # in Edit and its generator; the Tools menu, the locked window, the login, a wrong password
  # and the unlocked window.
  /work/shared/tools/screenshot "$out/secrets-$language" \
    "openbox & sleep 0.5; HOME=$home XDG_CONFIG_HOME=$home/.config $build/bin/varnholt $safe" \
    wait:1 type:pw key:Return wait:1.5 \
    click:320,198 key:Menu shot key:Escape \
    click:452,389 wait:1 shot click:465,210 shot key:Escape \
    click:320,198 click:329,389 wait:1 click:400,210 wait:1 shot click:468,295 wait:1 shot \
    key:Escape key:Escape key:Escape key:$tools wait:0.5 shot key:$lock wait:1.5 shot \
    click:390,293 wait:1 shot type:wrong key:Return wait:1 shot key:Escape wait:0.5 \
    type:pw key:Return wait:1
  rm -rf "$home"
done
