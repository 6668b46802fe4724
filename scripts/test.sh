#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build --parallel "$(nproc)"
# Window tests need a display: the whole suite runs under a virtual X server.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --parallel "$(nproc)" --output-on-failure --timeout 900
# The trip file and base libraries again under the address and undefined-behaviour sanitizers.
./scripts/sanitize.sh
# Every fuzz target built with clang and the sanitizers and run for 5 s from its seeds: a target
# that no longer builds or starts, or stops on an input, fails the run. The fixed seed keeps the
# short run the same from one run to the next; -O0 halves the targets' build and is enough here.
FUZZ_SEED=1 FUZZ_OPTIMIZE=-O0 ./scripts/fuzz.sh 5
