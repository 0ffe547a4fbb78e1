#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program on a demo data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
demo="$PWD/demo"
if [[ -x build/bin/make_demo ]]; then
  build/bin/make_demo "$demo"
else
  mkdir -p "$demo"
fi
cd "$demo"
if [[ -x ../build/bin/plgrun ]]; then
  exec ../build/bin/plgrun "$@"
else
  exec ../build/tests/frame_demo "$@"
fi
