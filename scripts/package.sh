#!/usr/bin/env bash
# Makes the Debian package build/sledix_<version>_<architecture>.deb: installs what building the
# programs and the package needs when it is missing (setup.sh --build: not the test set), builds
# what the package holds (the programs, the sample maker, the icons and the changelog; not the
# tests) and packs it with cpack. JOBS (default: the number of processors) compilers run at once.
#   ./scripts/package.sh
#   sudo apt install ./build/sledix_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
./scripts/setup.sh --build
# Configured as the test command configures: the package's programs are stripped of their
# debugging information anyway.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
fi
cmake --build build --target sledix_package_files --parallel "$jobs"
cd build
cpack -G DEB
