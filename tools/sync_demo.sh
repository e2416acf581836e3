#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One safe on two machines through a real file-sync engine, on this one machine: two Syncthing
# instances with homes of their own share one folder over 127.0.0.1 only (discovery, relays, NAT
# traversal, usage and crash reporting off, each other's address given statically). With the
# link paused, each side adds an entry to the safe with varnholt-cli; resumed, Syncthing leaves
# a conflict copy, and varnholt-cli merge takes it into the safe, which then holds both entries
# while the conflict copy moves into the backup folder. Not run by CI: it takes a few minutes
# and installs Debian's syncthing package when it is missing.
#   tools/sync_demo.sh [BUILD]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$top/build}")
cli_bin=$build/bin/varnholt-cli
[ -x "$cli_bin" ] || { echo "build varnholt-cli first (./build.sh test)" >&2; exit 2; }

if ! command -v syncthing >/dev/null; then
  sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    syncthing python3 curl >/dev/null
fi
syncthing --version

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Side a listens on 22301 (GUI 8391), side b on 22302 (GUI 8392); the API key is per run.
key=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
declare -A sync_port=([a]=22301 [b]=22302) gui_port=([a]=8391 [b]=8392) id=()
for side in a b; do
  mkdir -p "$work/$side/home/Documents" "$work/$side/shared" "$work/$side/config/TOLVANIX"
  syncthing generate --home="$work/$side/st" --no-default-folder >/dev/null 2>&1 ||
    syncthing -generate="$work/$side/st" >/dev/null
  id[$side]=$(syncthing --home="$work/$side/st" --device-id 2>/dev/null ||
    syncthing -home="$work/$side/st" -device-id)
done

# Writes a side's configuration: only loopback, nothing announced or reported, the other side
# at its static address, and the shared folder.
configure() {
  local side=$1 other=$2
  python3 - "$work/$side/st/config.xml" "$side" "${id[$side]}" "$other" "${id[$other]}" \
    "${sync_port[$side]}" "${sync_port[$other]}" "${gui_port[$side]}" "$key" \
    "$work/$side/shared" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, side, my_id, other, other_id, my_port, other_port, gui_port, key, folder = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
for node in root.findall("folder") + root.findall("device"):
    root.remove(node)
shared = ET.SubElement(root, "folder", id="safe", label="safe", path=folder, type="sendreceive",
                       rescanIntervalS="2", fsWatcherEnabled="false")
for device in (my_id, other_id):
    ET.SubElement(shared, "device", id=device)
# A folder written without this element keeps no conflict copy at all: the losing side's
# change would be overwritten.
ET.SubElement(shared, "maxConflicts").text = "10"
for device, name, port in ((my_id, side, my_port), (other_id, other, other_port)):
    node = ET.SubElement(root, "device", id=device, name=name, compression="metadata",
                         introducer="false")
    ET.SubElement(node, "address").text = f"tcp://127.0.0.1:{port}"
gui = root.find("gui")
gui.set("enabled", "true")
gui.set("tls", "false")
gui.find("address").text = f"127.0.0.1:{gui_port}"
api = gui.find("apikey")
if api is None:
    api = ET.SubElement(gui, "apikey")
api.text = key
options = root.find("options")
def option(name, value):
    for node in options.findall(name):
        options.remove(node)
    ET.SubElement(options, name).text = value
for node in options.findall("listenAddress"):
    options.remove(node)
ET.SubElement(options, "listenAddress").text = f"tcp://127.0.0.1:{my_port}"
for node in options.findall("globalAnnounceServer"):
    options.remove(node)
option("globalAnnounceEnabled", "false")
option("localAnnounceEnabled", "false")
option("relaysEnabled", "false")
option("natEnabled", "false")
option("urAccepted", "-1")
option("urSeen", "3")
option("crashReportingEnabled", "false")
option("autoUpgradeIntervalH", "0")
option("startBrowser", "false")
tree.write(path)
PY
}
configure a b
configure b a

for side in a b; do
  STNOUPGRADE=1 syncthing serve --home="$work/$side/st" --no-browser --no-restart \
    --no-upgrade >"$work/$side/syncthing.log" 2>&1 &
  pids+=($!)
done

api() {  # api SIDE METHOD PATH
  curl -fsS -X "$2" -H "X-API-Key: $key" "http://127.0.0.1:${gui_port[$1]}$3"
}
cli() {  # cli SIDE ARGS...: varnholt-cli as the user of that side, password on descriptor 3
  local side=$1; shift
  HOME="$work/$side/home" XDG_CONFIG_HOME="$work/$side/config" "$cli_bin" "$@" \
    --password-fd 3 3<<<'pw'
}
wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$1; shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 1; done
  echo "gave up waiting for: $*" >&2
  return 1
}
connected() {
  api a GET /rest/system/connections | python3 -c \
    "import json,sys; print(json.load(sys.stdin)['connections']['${id[b]}']['connected'])" |
    grep -q True
}
same_file() { cmp -s "$work/a/shared/$1" "$work/b/shared/$1"; }

echo "== both sides up on 127.0.0.1; waiting for the link"
pings() { api "$1" GET /rest/system/ping >/dev/null 2>&1; }
wait_for 60 pings a
wait_for 60 pings b
wait_for 90 connected
echo "== side a makes the safe; waiting until side b has it"
HOME="$work/a/home" XDG_CONFIG_HOME="$work/a/config" "$cli_bin" new "$work/a/shared/safe.vlt" \
  --strong --password-fd 3 3<<<'pw'
printf 'Shared\nida\nfirst\n' | cli a add "$work/a/shared/safe.vlt" --type Login
wait_for 90 same_file safe.vlt

echo "== link paused; each side adds an entry of its own"
api a POST "/rest/system/pause?device=${id[b]}" >/dev/null
api b POST "/rest/system/pause?device=${id[a]}" >/dev/null
printf 'Laptop\nida\nlaptop\n' | cli a add "$work/a/shared/safe.vlt" --type Login
sleep 2
printf 'Desktop\nida\ndesktop\n' | cli b add "$work/b/shared/safe.vlt" --type Login
api a POST "/rest/db/scan?folder=safe" >/dev/null
api b POST "/rest/db/scan?folder=safe" >/dev/null
echo "side a:"; cli a ls "$work/a/shared/safe.vlt"
echo "side b:"; cli b ls "$work/b/shared/safe.vlt"

echo "== link resumed; waiting for the conflict copy"
api a POST "/rest/system/resume?device=${id[b]}" >/dev/null
api b POST "/rest/system/resume?device=${id[a]}" >/dev/null
conflict_on_a() { compgen -G "$work/a/shared/safe.sync-conflict-*.vlt" >/dev/null; }
wait_for 180 conflict_on_a
conflict=$(compgen -G "$work/a/shared/safe.sync-conflict-*.vlt" | head -n 1)
ls -1 "$work/a/shared"

echo "== varnholt-cli merge on side a"
cli a merge "$work/a/shared/safe.vlt" "$conflict" --json
echo "the safe now:"; cli a ls "$work/a/shared/safe.vlt"
echo "side a's folder:"; ls -1 "$work/a/shared"
echo "side a's backup copies of the safe:"
HOME="$work/a/home" XDG_CONFIG_HOME="$work/a/config" "$cli_bin" backups "$work/a/shared/safe.vlt"
echo "== waiting until side b has the merged safe"
wait_for 90 same_file safe.vlt
echo "side b:"; cli b ls "$work/b/shared/safe.vlt"
