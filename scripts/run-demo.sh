#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program through the launcher plg on a
# demo data directory in build/demo (apart from make_demo's source folder). plg --demo makes
# the same demo in the user's data directory instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
root=$PWD
demo="$root/build/demo"
build/bin/make_demo "$demo"
cd "$demo"
exec "$root/build/bin/plg" "$@"
