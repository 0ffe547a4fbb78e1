#!/usr/bin/env bash
# Installs what the tests need, builds everything (warnings as errors, the standard library's
# checks on) and runs every test: each case on its own, and each test program whole in three
# shuffled orders. PLG_SANITIZE=1 builds into build-asan with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
build=build
flags=(-DPLG_WERROR=ON -DPLG_ASSERTIONS=ON)
if [[ "${PLG_SANITIZE:-}" == 1 ]]; then
  build=build-asan
  flags+=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer"
         "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
  export ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
else
  flags+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
