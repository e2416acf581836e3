#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks it with lintian (no error allowed), installs it in a clean
# Debian 12 chroot and checks that varnholt-cli and the program start from the installed paths
# and find their packs there.
#   dist/check-package.sh [WORK-FOLDER]   (default: build-package/ in the source tree; JOBS=6)
# Needs root (debootstrap, chroot, mount) and a Debian 12 mirror: the one this machine's apt
# uses, or DEBIAN_MIRROR. CI does not run it.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$top/build-package}
root=$work/chroot

# The mirror this machine's apt takes Debian 12 from, so that the chroot comes from the same
# place (a proxy or a snapshot included).
machine_mirror() {
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 2>/dev/null |
    awk '$1 == "bookworm" { print $2; exit }'
}
mirror=${DEBIAN_MIRROR:-$(machine_mirror)}
if [ -z "$mirror" ]; then
  echo "no Debian 12 (bookworm) source in this machine's apt sources; name a mirror in DEBIAN_MIRROR" >&2
  exit 1
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package.sh needs root (debootstrap, chroot, mount)" >&2
  exit 1
fi
for tool in debootstrap lintian; do
  command -v "$tool" >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool"
done

echo "== building the package"
cmake -S "$top" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DVARNHOLT_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build" -j "${JOBS:-6}" >/dev/null
(cd "$work/build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
package=$(ls "$work"/build/varnholt_*.deb)
echo "   $package"

echo "== lintian"
lintian --fail-on error "$package" ||
  { echo "lintian found errors in $package"; exit 1; }

echo "== a fresh Debian 12 in $root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  umount "$root/dev/pts" 2>/dev/null || true
}
trap cleanup EXIT
cleanup
rm -rf "$root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/pts" && mount -t devpts devpts "$root/dev/pts"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/run/user/0 "$@"
}

echo "== installing it with apt, which brings the declared dependencies"
cp "$package" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  "/tmp/$(basename "$package")" strace >"$work/install.log" 2>&1 ||
  { tail -20 "$work/install.log"; exit 1; }
mkdir -p "$root/run/user/0" && chmod 700 "$root/run/user/0"

failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "   ok: $what"; else echo "   FAILED: $what"; failures=$((failures + 1)); fi
}

cli_help() { in_root varnholt-cli --help | grep -q '^  import SAFE FILE'; }
cli_packs() {
  printf 'pw\n' >"$root/tmp/pw"
  in_root sh -c 'varnholt-cli new /tmp/check.vlt --password-fd 3 3</tmp/pw' &&
    in_root sh -c 'printf "Mail\njoe\nsecret\n" |
      varnholt-cli add /tmp/check.vlt --type Login --password-fd 3 3</tmp/pw' &&
    in_root sh -c 'varnholt-cli ls /tmp/check.vlt --password-fd 3 3</tmp/pw' |
    grep -q "^1.Login.-.Mail$"
}

echo "== checks"
check "varnholt-cli --help starts and lists its commands" cli_help
check "varnholt-cli finds its packs in /usr/share/varnholt (new, add, ls)" cli_packs
check "the man pages are installed" test -f "$root/usr/share/man/man1/varnholt-cli.1.gz"
check "the desktop file, the metainfo and the icons are installed" bash -c "
  test -f '$root/usr/share/applications/org.tolvanix.Varnholt.desktop' &&
  test -f '$root/usr/share/metainfo/org.tolvanix.Varnholt.metainfo.xml' &&
  test -f '$root/usr/share/icons/hicolor/256x256/apps/varnholt.png' &&
  test -f '$root/usr/share/icons/hicolor/16x16/apps/varnholt.png'"
check "the MIME database knows safe files" test -f "$root/usr/share/mime/application/x-varnholt-safe.xml"

# The program is started on Qt's offscreen platform and left running for five seconds; it must
# still run then (a missing pack ends it with a message) and must have opened the English pack
# from the data folder.
in_root env QT_QPA_PLATFORM=offscreen timeout 5 \
  strace -f -e trace=openat -o /tmp/varnholt.trace varnholt /tmp/check.vlt >/dev/null 2>&1 &&
  status=0 || status=$?
check "the program starts and keeps running (status $status, 124 expected)" test "$status" -eq 124
check "the program opened its pack from /usr/share/varnholt" \
  grep -q 'openat(.*"/usr/share/varnholt/vlt_lus.rcc", O_RDONLY[^)]*) = [0-9]' \
  "$root/tmp/varnholt.trace"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed; the chroot stays in $root"
  exit 1
fi
echo "== all checks passed"
# The chroot's own mounts go first, or removing it would reach into them.
cleanup
rm -rf "$root"
