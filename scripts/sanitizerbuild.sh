# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: both build in one clang folder with the
# address and undefined-behaviour sanitizers and libFuzzer's coverage, so the libraries that the
# sanitized tests and the fuzz targets share compile once.
# SANITIZE_OPTIMIZE (default -O1) is the optimisation; a short smoke run may take -O0.
sanitizer_build=build-fuzz
configure_sanitizer_build() {
  cmake -S . -B "$sanitizer_build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSLEDIX_SANITIZE=ON -DSLEDIX_FUZZ=ON -DSLEDIX_SANITIZE_OPTIMIZE="${SANITIZE_OPTIMIZE:--O1}" >/dev/null
}
