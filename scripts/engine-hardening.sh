#!/usr/bin/env bash
# Hardening of the 3DMF reader, run from the repository root:
#  1. builds the reader's tests with AddressSanitizer and
#     UndefinedBehaviorSanitizer and runs them;
#  2. builds the reader's libFuzzer target (clang) and replays its seeds and
#     the shared corpus through it, then fuzzes for a fixed number of runs.
# Exits non-zero on any failure. The build folders (build-hardening/) are
# kept, so that a second run only rebuilds what changed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shared="${ORVANTIS_SHARED_DIR:-$root/../shared}"
builds="${ORVANTIS_HARDENING_BUILD_DIR:-$root/build-hardening}"
corpus="$shared/3dmf-corpus"
jobs="$(nproc)"
mkdir -p "$builds"

echo "== reader tests under ASan and UBSan"
cmake -S "$root" -B "$builds/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTIS_SANITIZE=ON \
  -DORVANTIS_BUILD_BENCH=OFF -DORVANTIS_CORPUS_DIR="$corpus" > "$builds/sanitize-configure.log" 2>&1 ||
  { cat "$builds/sanitize-configure.log"; exit 1; }
cmake --build "$builds/sanitize" -j "$jobs" --target orvantis-reader-tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$builds/sanitize/tests/engine/io/orvantis-reader-tests" --gtest_brief=1

echo "== reader fuzz target"
cmake -S "$root" -B "$builds/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANTIS_FUZZ=ON -DORVANTIS_SANITIZE=ON -DORVANTIS_BUILD_GUI=OFF -DORVANTIS_BUILD_TESTS=OFF \
  -DORVANTIS_BUILD_BENCH=OFF > "$builds/fuzz-configure.log" 2>&1 || { cat "$builds/fuzz-configure.log"; exit 1; }
cmake --build "$builds/fuzz" -j "$jobs" --target orvantis-fuzz-reader
fuzzer="$builds/fuzz/fuzz/orvantis-fuzz-reader"
seeds=("$root"/fuzz/seeds/*)
if [ -d "$corpus" ]; then
  seeds+=("$corpus"/*.3dmf "$corpus"/*.3DMF)
fi
echo "replaying ${#seeds[@]} seeds"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$fuzzer" -rss_limit_mb=2048 -timeout=20 "${seeds[@]}" 2>&1 | tail -n 3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "${seeds[@]}" "$work/"
echo "fuzzing for a fixed number of runs"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$fuzzer" -runs=30000 -seed=1 -max_len=8192 -rss_limit_mb=2048 \
  -timeout=20 -dict="$root/fuzz/3dmf.dict" -artifact_prefix="$work/" "$work" 2>&1 | tail -n 3
echo "== reader hardening passed"
