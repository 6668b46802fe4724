#!/usr/bin/env bash
# Builds the tests of baselib and t6flib with clang and the address and undefined-behaviour
# sanitizers in build-fuzz/, the build the fuzz targets share (scripts/sanitizerbuild.sh), and
# runs them: each test program whole, then every case on its own through ctest; and calclib_exchange_tests, the exchanges with the picture and rail-profile servers
# whose reads end by a bound, where a cancelled read must leave nothing to write into a released
# buffer. The first sanitizer report stops the program with an error, so a clean run is a pass.
# JOBS (default: the number of processors) compilers and test processes run at once;
# SANITIZE_OPTIMIZE (default -O1) the optimisation.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizerbuild.sh
build=$sanitizer_build
libs=(baselib t6flib)

./scripts/setup.sh
configure_sanitizer_build
targets=()
for lib in "${libs[@]}"; do targets+=("${lib}_tests"); done
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target "${targets[@]}" calclib_exchange_tests

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
# The whole programs and the exchanges each run in one process of their own beside the cases, which
# run one by one in every other processor; each one's output is printed when it ends.
logs=$(mktemp -d)
declare -A whole
for lib in "${libs[@]}"; do
  (cd "$build/$lib" && "./${lib}_tests") >"$logs/$lib.log" 2>&1 &
  whole[${lib}_tests whole]=$!
done
(cd "$build/calclib" &&
  ./calclib_exchange_tests --gtest_filter='TcpLink.*:PprDataClientLiveTest.*:ImageSourceZazorLiveTest.*:ImageSourceTest.*Live*') \
  >"$logs/exchanges.log" 2>&1 &
whole[calclib_tests bounded exchanges]=$!
for lib in "${libs[@]}"; do
  echo "sanitize: ${lib}_tests case by case"
  ctest --test-dir "$build/$lib" --parallel "${JOBS:-$(nproc)}" --output-on-failure --timeout 900 ||
    failed+=("${lib}_tests case by case")
done
for lib in "${libs[@]}"; do
  echo "sanitize: ${lib}_tests as one process"
  wait "${whole[${lib}_tests whole]}" || failed+=("${lib}_tests whole")
  cat "$logs/$lib.log"
done
echo "sanitize: the bounded server exchanges (calclib_exchange_tests)"
wait "${whole[calclib_tests bounded exchanges]}" || failed+=("calclib_tests bounded exchanges")
cat "$logs/exchanges.log"
rm -rf "$logs"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'sanitize: failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "sanitize: no reports, every test passed"
