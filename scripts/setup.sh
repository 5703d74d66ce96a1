#!/usr/bin/env bash
# Installs what building, testing and playing Prowl need, from Debian's packages, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# Extra packages other parts of the build ask for are listed one a line in scripts/packages.txt.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# `setup.sh NAME` (or `--NAME`) adds scripts/packages-NAME.txt: `web` for the browser build,
# `sound` for the tools that rebuild the music and effects.
lists=("$here/packages.txt")
wants_web=0
for arg in "$@"; do
  name=${arg#--}
  [[ -f "$here/packages-$name.txt" ]] || { echo "setup: no such option '$arg'" >&2; exit 2; }
  lists+=("$here/packages-$name.txt")
  [[ "$name" == web ]] && wants_web=1
done
for list in "${lists[@]}"; do
  [[ -f "$list" ]] || continue
  while read -r p; do
    [[ -z "$p" || "$p" == \#* ]] || packages+=("$p")
  done <"$list"
done
# node and npm may come from elsewhere than Debian; Debian's are taken only when none is there.
if [[ $wants_web -eq 1 ]] && ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  apt-get -o DPkg::Lock::Timeout=900 update -qq || true
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get -o DPkg::Lock::Timeout=900 update -qq || true
  sudo DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"
else
  echo "setup: these Debian packages are missing and this user cannot install them: ${missing[*]}" >&2
  exit 1
fi
