#!/usr/bin/env bash
# Installs the Debian packages the build (and, with "test", the tests) need, when missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config libncurses-dev nlohmann-json3-dev)
if [[ "${1:-}" == test ]]; then
  pkgs+=(libgtest-dev libvterm-dev faketime man-db groff-base libxml2-utils)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
