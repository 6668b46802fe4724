#!/usr/bin/env bash
# Builds the chart, calculation and base libraries' tests with the thread sanitizer, in a build
# folder of their own, and runs the tests where threads meet: the first calls of the four shared
# faces from eight threads at once, the font and symbol sizes stepped from several threads, the
# areas of charts painted side by side and a chart's trips opened side by side, the
# recalculation chain on worker threads and the link between its threads, several trips
# recalculated at once, the zero-line build threads, the maximum-speed passes, the live ride
# thread and the live ride's processing chain, a frame failing on its workers among them, and the
# database editor's comparison workers beside its waiting dialog. The first
# report stops the program with an error, so a clean run is a pass.
#   scripts/tsan.sh [build folder, default build-tsan]
# JOBS sets the parallel build jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-tsan}"
flags="-fsanitize=thread -fno-omit-frame-pointer"

cmake -S . -B "$build" -G Ninja -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target grlib_tests calclib_tests baselib_tests livelib_tests keeperlib_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
echo "tsan: the font face and size tests of grlib_tests"
(cd "$build/grlib" && ./grlib_tests --gtest_filter='FontFacesTest.*:Faces/FontFaceTest.*:CreateFontFaceTest.*:DrawingDeviceTest.*')
echo "tsan: the areas of charts painted side by side, and the trips of a parameter chart opened and loaded side by side (grlib_tests)"
# Some of the charts take their ways from the a-priori test database of the embedded Firebird
# engine, whose own lock order the deadlock detector cannot follow (as for the ride thread below):
# data races only.
(cd "$build/grlib" && TSAN_OPTIONS="$TSAN_OPTIONS:detect_deadlocks=0" \
     ./grlib_tests --gtest_filter='BandPaintingTest.*:Rows/BandSplitTest.*:ParameterDrawingTripsTest.*:ParameterDrawingBuildTest.*:BuiltChartTest.*')
echo "tsan: the recalculation chain on worker threads of calclib_tests, the link between threads, the node pool they share and the side-by-side workers of baselib_tests"
(cd "$build/calclib" && ./calclib_tests --gtest_filter='RecalculationPipelineTest.*:Instructions/RecalculationPipelineChannelsTest.*:InstructionsAndDirections/RecalculationTripTest.*workers*')
(cd "$build/baselib" && ./baselib_tests --gtest_filter='BlockQueue.*:SharedNodePool.*:RunSideBySideTest.*')
echo "tsan: several trips recalculated at once, each on its own situation and options, the zero-line build threads and the maximum-speed passes (calclib_tests)"
(cd "$build/calclib" && ./calclib_tests --gtest_filter='RecalculationBatchTest.*:RunInstancesTest.*:BuildInitialZeroLineTest.*:ZeroLineBuild.*:MaxSpeedPassesTest.*')
echo "tsan: the ride thread with its receiver, coordinate server and broadcast threads (livelib_tests)"
# Their a-priori information comes from the embedded Firebird engine, which takes its own locks in
# both orders and holds more of them at once than the sanitizer's deadlock detector can follow (it
# stops with a CHECK failure inside isc_create_database): this run reports data races only.
(cd "$build/live" && TSAN_OPTIONS="$TSAN_OPTIONS:detect_deadlocks=0" \
     ./livelib_tests --gtest_filter='LiveRideThreadTest.*:LiveRideFragmentTest.*:LiveRideChangeTest.*')
echo "tsan: the print queue's thread beside the ride thread that puts the pages (livelib_tests)"
(cd "$build/live" && ./livelib_tests --gtest_filter='PrintQueueTest.*:PrintingSystemTest.*:PrintedTapesTest.*')
echo "tsan: the ride's processing chain while another thread reloads the option files and flips the print switches, on worker threads and with a frame failing on them (livelib_tests)"
(cd "$build/live" && ./livelib_tests --gtest_filter='LiveRideContextTest.TheRideRunsWhileAnotherThread*:LiveRideContextTest.AFailingFrame*:Instructions/LiveRideGoldenTest.*3workers')
echo "tsan: the ВЕКТОН comparison's governor and workers recording findings while the dialog reads their slots (keeperlib_tests)"
(cd "$build/keeper" && TSAN_OPTIONS="$TSAN_OPTIONS:detect_deadlocks=0" ./keeperlib_tests --gtest_filter='VektonComparatorTest.*')
echo "tsan: no reports, every test passed"
