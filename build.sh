#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and then starts Varnholt or runs its tests.
#   ./build.sh start [ARGS...]   build, then start the program (ARGS go to the program)
#   ./build.sh test              build, then run every test
#   ./build.sh sanitize          build with ASan and UBSan in build-sanitize/, then run every test
#   ./build.sh tsan              build the core's and the tool's tests with ThreadSanitizer in
#                                build-tsan/, then run them
#   ./build.sh fuzz [SECONDS]    build the fuzz targets with clang, then fuzz each for SECONDS (60)
#   ./build.sh bench             build in release mode, then run the benchmarks
#   ./build.sh lint              build, then check the format and run clang-tidy on every source
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=${1:-}
[ $# -gt 0 ] && shift

# qt6-translations-l10n: Qt's own texts in the pack's language. appstream, desktop-file-utils,
# shared-mime-info: the checks of the desktop files.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgmock-dev libbotan-2-dev libbenchmark-dev
  qt6-translations-l10n libsodium-dev appstream desktop-file-utils shared-mime-info)
case "$mode" in
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  # The test of the built program's exit status drives it in a virtual X server; the clipboard
  # test reads the clipboard there with xclip; the session-lock test runs on private D-Bus buses;
  # KeePassXC's command-line tool reads the KeePass export back.
  test|sanitize) packages+=(xvfb xauth xdotool openbox x11-utils xclip dbus-daemon dbus-bin
    keepassxc) ;;
  tsan) packages+=(libtsan2 keepassxc) ;;
  lint) packages+=(clang-format clang-tidy) ;;
  # GNU time reports the peak resident size of varnholt-cli run on its own.
  bench) packages+=(time) ;;
  start) ;;
  *) sed -n '3,11s/^# \{0,1\}//p' "$0"; exit 2 ;;
esac

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# CI treats every warning as an error.
strict=()
[ -n "${CI:-}" ] && strict=(-DVARNHOLT_WERROR=ON)

# configure_and_build DIR TARGETS CMAKE-ARGS...: TARGETS is a list split by spaces; "all" builds
# everything.
configure_and_build() {
  local dir=$1 targets; read -ra targets <<<"$2"; shift 2
  cmake -S "$top" -B "$dir" -G Ninja "${strict[@]}" "$@" >/dev/null
  cmake --build "$dir" --target "${targets[@]}"
}

install_missing "${packages[@]}"

# Qt refuses to run without a private runtime folder; root shells often have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

jobs=$(nproc)
case "$mode" in
  start)
    configure_and_build "$top/build" all -DCMAKE_BUILD_TYPE=RelWithDebInfo
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      echo "No display found: start Varnholt under a virtual one, e.g. xvfb-run -a ./build.sh start" >&2
      exit 1
    fi
    exec "$top/build/bin/varnholt" "$@"
    ;;
  test)
    configure_and_build "$top/build" all -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
    ;;
  sanitize)
    configure_and_build "$top/build-sanitize" all -DCMAKE_BUILD_TYPE=Debug -DVARNHOLT_SANITIZE=ON \
      -DVARNHOLT_BENCHMARKS=OFF
    UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$jobs"
    ;;
  tsan)
    # The tool's tests run the built varnholt-cli, which is built with them. Debian's Qt and GLib
    # are not built for the sanitizer: what they report is suppressed in tests/ThreadSanitizer.supp.
    configure_and_build "$top/build-tsan" "core_tests cli_tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVARNHOLT_TSAN=ON -DVARNHOLT_BENCHMARKS=OFF
    tsan="suppressions=$top/tests/ThreadSanitizer.supp halt_on_error=1 second_deadlock_stack=1"
    TSAN_OPTIONS="$tsan${TSAN_OPTIONS:+ $TSAN_OPTIONS}" \
      ctest --test-dir "$top/build-tsan" --output-on-failure -j "$jobs"
    ;;
  fuzz)
    seconds=${1:-60}
    configure_and_build "$top/build-fuzz" fuzzers -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DVARNHOLT_FUZZ=ON -DVARNHOLT_BENCHMARKS=OFF -DVARNHOLT_WERROR=OFF
    "$top/fuzz/run.sh" "$top/build-fuzz/bin" "$seconds"
    ;;
  bench)
    configure_and_build "$top/build-release" all -DCMAKE_BUILD_TYPE=Release
    for b in "$top"/build-release/bin/bench_*; do "$b" "$@"; done
    ;;
  lint)
    # The compile database and the generated sources come from the test build.
    configure_and_build "$top/build" all -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$top/build" --target format-check
    # Every source, build and script file names its licence at its top.
    if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
      unlicensed=$(git -C "$top" ls-files '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' \
        .ci/run | while read -r file; do
          head -n 2 "$top/$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || echo "$file"
        done)
      if [ -n "$unlicensed" ]; then
        printf 'No SPDX line at the top of:\n%s\n' "$unlicensed" >&2
        exit 1
      fi
    fi
    # Every source of the tree, none of the build folders; the headers of the tree too, also as
    # the include roots in build/include/ see them.
    root=$(printf '%s' "$top" | sed 's/[][\.^$*+?(){}|]/\\&/g')
    run-clang-tidy -quiet -p "$top/build" -j "$jobs" \
      -header-filter="^$root/([^b]|b[^u]|build/include/)" "^$root/(?!build)[^/]+/.*\.cpp$"
    ;;
esac
