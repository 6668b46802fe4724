#!/usr/bin/env bash
# Counts the instructions the one-thread recalculation chain takes a frame, a count the load of
# the machine does not change: runs BM_OneThreadChain of calclib_bench_recalculation over the
# synthetic 100 km trip of 18 channels and over the one of all channels under
# valgrind --tool=callgrind (a few minutes each) and prints, for either trip, the frames, the
# instructions a frame, the overstep digest and the ten costliest functions (callgrind_annotate,
# instructions of the function itself). Only the frame loop and the end of the data are counted:
# the benchmark instruments nothing before them and dumps their counts as a part of its own.
#
#   ./scripts/chain-instructions.sh [instruction, default ГН-515]
#
# Builds the benchmark in build/ (configured as scripts/test.sh does) with JOBS (default: the
# number of processors) compilers; KEEP_PROFILES=folder keeps the callgrind files there.
set -euo pipefail
cd "$(dirname "$0")/.."
instruction=${1:-ГН-515}
jobs=${JOBS:-$(nproc)}

./scripts/setup.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
fi
cmake --build build --parallel "$jobs" --target calclib_bench_recalculation >/dev/null

profiles=${KEEP_PROFILES:-$(mktemp -d)}
mkdir -p "$profiles"
if [ -z "${KEEP_PROFILES:-}" ]; then trap 'rm -rf "$profiles"' EXIT; fi

for trip in basic all_channels; do
  filter="BM_OneThreadChain/$instruction"
  if [ "$trip" = all_channels ]; then filter="BM_OneThreadChain/all_channels/$instruction"; fi
  out=$profiles/$trip
  rm -f "$out".*
  # The trip files go into the temporary folder, which the benchmark empties at its end.
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out.%p" \
    build/calclib/calclib_bench_recalculation --benchmark_filter="^$filter/" >"$out.log" 2>"$out.valgrind"
  line=$(grep '^One-thread chain' "$out.log") || {
    echo "chain-instructions.sh: $filter printed no result" >&2
    cat "$out.log" "$out.valgrind" >&2
    exit 1
  }
  # The part the benchmark dumped holds the chain alone.
  dump=$(grep -l '^desc: Trigger: Client Request: one-thread chain' "$out".*)
  instructions=$(sed -n 's/^summary: //p' "$dump")
  frames=$(sed -n 's/.*: \([0-9]*\) frames,.*/\1/p' <<<"$line")
  echo "$line"
  awk -v i="$instructions" -v f="$frames" \
    'BEGIN { printf "%s instructions, %.0f a frame\n", i, i / f }'
  echo "The ten costliest functions (their own instructions a frame, share of the chain):"
  callgrind_annotate --threshold=100 "$dump" |
    awk '/^-+$/ { rules++; next } rules >= 5 && NF > 0 && $1 != "Ir" && shown++ < 10' |
    sed -e 's# \[/[^]]*\]$##' -e 's#[^ ]*/build/\.\./##' |
    awk -v f="$frames" '{ n = $1; gsub(",", "", n); share = $2 $3; $1 = $2 = $3 = "";
      sub(/^ +/, ""); printf "%7.0f %8s  %s\n", n / f, share, $0 }'
  echo
done
