#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer (AddressSanitizer and UBSan on)
# into build-fuzz, and runs each one for a while, starting from its saved inputs.
#
#   scripts/fuzz.sh [--install] [--merge] [--seconds N] [TARGET...]
#
#   --install     install clang from Debian when it is missing
#   --merge       add the new inputs that reach new code to fuzz/corpus (minimised)
#   --seconds N   how long each target runs (default 60)
#   TARGET        key_decoder, screen_expand, help_file, records, six_byte_real (default: all)
#
# Inputs found while running go to build-fuzz/corpus/TARGET, crashes to build-fuzz/crashes.
# Without clang the same targets run over the saved inputs as ordinary tests (ctest -R Fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

install=0 merge=0 seconds=60 targets=()
while (($#)); do
  case "$1" in
    --install) install=1 ;;
    --merge) merge=1 ;;
    --seconds) seconds="$2"; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: --seconds takes a whole number" >&2; exit 2; }

if ! command -v clang++ >/dev/null; then
  if ((install)); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang
  else
    echo "fuzz.sh: clang++ is not installed (run with --install to install it from Debian)" >&2
    exit 1
  fi
fi
bash scripts/deps.sh

if ((${#targets[@]} == 0)); then
  for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    [[ "$name" == replay_main ]] || targets+=("$name")
  done
fi
for t in "${targets[@]}"; do
  [[ -f "fuzz/$t.cpp" ]] || { echo "fuzz.sh: no fuzz target $t" >&2; exit 2; }
done

build=build-fuzz
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DPLG_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_C_FLAGS=$sanitizers" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
jobs=$(nproc)
((jobs > 8)) && jobs=8
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/crashes"
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "== $t: $seconds s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="$build/crashes/$t-" "$work" "fuzz/corpus/$t"; then
    failed+=("$t")
    continue
  fi
  if ((merge)); then
    "$build/fuzz/fuzz_$t" -merge=1 -max_len=4096 "fuzz/corpus/$t" "$work"
  fi
done
if ((${#failed[@]})); then
  echo "fuzz.sh: failures in ${failed[*]}; the inputs are in $build/crashes" >&2
  exit 1
fi
echo "fuzz.sh: no failures"
