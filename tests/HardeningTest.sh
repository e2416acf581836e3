#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the hardening of the build with readelf. Each executable: position-independent,
# relocations made read-only and bound at start-up, no executable stack, the stack protector,
# and where asked the fortified library calls. Each static library (*.a): where asked, every
# object carries the x86 control-flow marks (-fcf-protection); the executables themselves lack
# them on Debian 12, whose C start-up files are built without.
#   HardeningTest.sh READELF fortify|unfortified cet|nocet EXECUTABLE-OR-LIBRARY...
set -euo pipefail
readelf=$1 fortify=$2 cet=$3
shift 3

failures=0
fail() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

check_library() {
  [ "$cet" = cet ] || return 0
  local unmarked
  unmarked=$("$readelf" -nW "$1" | awk '
    /^File:/ { if (member != "" && !marked) print member; member = $2; marked = 0 }
    /x86 feature:.*IBT.*SHSTK/ { marked = 1 }
    END { if (member != "" && !marked) print member }')
  [ -z "$unmarked" ] || fail "$1" "objects without control-flow protection marks: $unmarked"
}

check_executable() {
  local binary=$1
  "$readelf" -hW "$binary" | grep -Eq 'Type:[[:space:]]+DYN' ||
    fail "$binary" "not a position-independent executable"
  local segments stack symbols checked
  segments=$("$readelf" -lW "$binary")
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$binary" "no read-only relocations (-z relro)"
  stack=$(grep 'GNU_STACK' <<<"$segments" || true)
  if grep -q 'RWE' <<<"$stack"; then
    fail "$binary" "an executable stack"
  fi
  "$readelf" -dW "$binary" | grep -Eq '\(BIND_NOW\)|\(FLAGS(_1)?\).*NOW' ||
    fail "$binary" "relocations not bound at start-up (-z now)"
  symbols=$("$readelf" --dyn-syms -W "$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$binary" "no stack protector"
  if [ "$fortify" = fortify ]; then
    checked=$(grep -v '__stack_chk_fail' <<<"$symbols" || true)
    grep -Eq ' __[a-z0-9_]+_chk(@| |$)' <<<"$checked" ||
      fail "$binary" "no fortified library call (_FORTIFY_SOURCE)"
  fi
}

for file in "$@"; do
  case "$file" in
    *.a) check_library "$file" ;;
    *) check_executable "$file" ;;
  esac
done
[ "$failures" -eq 0 ] && echo "hardened: $*"
exit $((failures > 0))
