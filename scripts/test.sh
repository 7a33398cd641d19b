#!/usr/bin/env bash
# The full check: install, build with warnings as errors, run every test, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${MIVO_FUZZ_SECONDS:-5}

step() { printf '\n=== %s\n' "$*"; }

step "release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
step "tests"
ctest --test-dir build/release --output-on-failure -j "$jobs"

step "sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIVO_WERROR=ON -DMIVO_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

step "fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_WERROR=ON -DMIVO_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
shopt -s nullglob
for f in build/fuzz/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "--- $name (${fuzz_seconds}s)"
  "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 -seed=1 -artifact_prefix="build/fuzz/" \
      "$work" 2>"$work.log" \
    || { tail -n 60 "$work.log"; echo "fuzz target $name failed (input kept in build/fuzz/)" >&2; exit 1; }
  tail -n 1 "$work.log"
  rm -rf "$work" "$work.log"
done

step "all checks passed"
