#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program through the launcher plg on
# the demo data directory (${XDG_DATA_HOME:-~/.local/share}/parledger/demo/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/plg --demo "$@"
