#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, the address and undefined-behaviour sanitizers)
# in build-fuzz/ and runs each for a while:
#
#   ./scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Targets: tripfile (reading a trip data file), tripfilesave (saving into one), multidata (a
# stand-alone key/value store file and its round trips); all three by default.
#
# A target stops at the first crash, sanitizer report, broken property, single allocation over
# MALLOC_LIMIT_MB (default 256: no valid small input needs more) or process over RSS_LIMIT_MB
# (default 2048); the input that did it is left as build-fuzz/fuzz/<target>/crash-*, oom-*,
# leak-* or timeout-*. Reproduce it with build-fuzz/t6flib/t6flib_fuzz_<target> <file>, shrink it
# with -minimize_crash=1 -runs=10000, and keep it in t6flib/fuzz/corpus/<target>/, where the
# ordinary tests replay it, or in t6flib/fuzz/pending/<target>/ while it still breaks the code.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(tripfile tripfilesave multidata); fi
build=build-fuzz

./scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSLEDIX_SANITIZE=ON -DSLEDIX_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target t6flib_fuzz_seeds "${targets[@]/#/t6flib_fuzz_}"

seeds="$build/fuzz/seeds"
rm -rf "$seeds"
"$build/t6flib/t6flib_fuzz_seeds" "$seeds"

export UBSAN_OPTIONS=print_stacktrace=1
status=0
for target in "${targets[@]}"; do
  work="$build/fuzz/$target"
  mkdir -p "$work/corpus"
  echo "fuzz: $target for $seconds s"
  # The first folder collects what the run finds; the seeds and the saved inputs are only read.
  # Saving starts from the saved trip file inputs too.
  folders=("t6flib/fuzz/corpus/$target")
  if [ "$target" = tripfilesave ]; then folders+=(t6flib/fuzz/corpus/tripfile); fi
  saved=()
  for folder in "${folders[@]}"; do
    if [ -d "$folder" ]; then saved+=("$folder"); fi
  done
  "$build/t6flib/t6flib_fuzz_$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb="${RSS_LIMIT_MB:-2048}" -malloc_limit_mb="${MALLOC_LIMIT_MB:-256}" \
    -artifact_prefix="$work/" -print_final_stats=1 \
    "$work/corpus" "$seeds/$target" "${saved[@]}" || status=1
done
exit $status
