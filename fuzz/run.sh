#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzzer for SECONDS over a copy of its committed corpus (fuzz/corpus/<name>/), so
# that fuzzing never writes into the repository. Exits non-zero on any finding; findings are kept
# in BIN-DIR/../fuzz-findings.
#   fuzz/run.sh BIN-DIR SECONDS
set -euo pipefail

if [ $# -ne 2 ]; then
  sed -n '3,7s/^# \{0,1\}//p' "$0"
  exit 2
fi
bin=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
findings="$bin/../fuzz-findings"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Every fuzzer needs a corpus, or it would be skipped without a word.
for fuzzer in "$bin"/fuzz_*; do
  name=$(basename "$fuzzer")
  name=${name#fuzz_}
  if [ "$name" != make_corpus ] && [ ! -d "$here/corpus/$name" ]; then
    echo "fuzz_$name has no corpus in $here/corpus/$name" >&2
    exit 1
  fi
done

status=0
for corpus in "$here"/corpus/*/; do
  name=$(basename "$corpus")
  fuzzer="$bin/fuzz_$name"
  if [ ! -x "$fuzzer" ]; then
    echo "no fuzzer for corpus $name: $fuzzer is missing" >&2
    exit 1
  fi
  mkdir -p "$work/$name"
  cp -R "$corpus". "$work/$name/"
  log="$findings/$name.log"
  # The fuzzer's progress goes to its log; only the outcome is printed.
  if "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="$findings/${name}-" -print_final_stats=1 "$work/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ${runs:-?} runs in ${seconds}s, no finding"
  else
    tail -n 40 "$log" >&2
    echo "fuzz_$name found a problem; see $findings" >&2
    status=1
  fi
done
exit $status
