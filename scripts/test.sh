#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, then prints how long each step
# took. JOBS (default: the number of processors) compilers and test processes run at once; the
# window cases share DISPLAYS (default: half of JOBS) virtual X servers, one case on each at a time;
# the window cases are most of the tests' time, so fewer of them leave the processors idle.
# DROP_TESTED_BUILD=1 removes build/ once its tests passed (below).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
displays=${DISPLAYS:-$(( jobs > 1 ? jobs / 2 : 1 ))}
if ! [[ $displays =~ ^[0-9]+$ ]] || [ "$displays" -lt 1 ]; then
  echo "test.sh: DISPLAYS must be a whole number of 1 or more, not '$displays'" >&2
  exit 2
fi

servers=()
steps=()
times_file=$(mktemp)
# Every step runs with a temporary folder of its own: a test removes what it made there, and the
# run fails naming what is left (check_temporary).
temporary=$(mktemp -d)
export TMPDIR=$temporary
began=$(date +%s)
finish() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -f "$times_file"
  rm -rf "$temporary"
  printf 'test.sh: %s\n' "${steps[@]}" "all $(( $(date +%s) - began )) s, disk free $(df -h --output=avail . | tail -1 | tr -d ' ')"
}
trap finish EXIT

# Runs a step and notes its time, the processor time of the processes it ran (the user and system
# time of the shell's finished children, which the machine's other load does not change) and the
# disk space left after it: the builds and their caches take tens of gigabytes, and a step that
# stops for a full disk shows how much the steps before it left.
cpu=0
children_cpu() {
  times >"$times_file"
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
}
step() {
  local name=$1 from before
  shift
  from=$(date +%s)
  children_cpu
  before=$cpu
  "$@"
  children_cpu
  steps+=("$name $(( $(date +%s) - from )) s, processor $(( cpu - before )) s, disk free $(df -h --output=avail . | tail -1 | tr -d ' ')")
}

# Starts a virtual X server on a free display and sets started to its number once it takes
# connections. The server's messages go to build/xvfb-<n>.log, shown when it does not start. Its
# first screen is 1280 x 1024, which the window cases' dialogs take their sizes from; the cases
# that try a frame on displays up to 1920 x 1080 show it on the second (cmake/SledixLibrary.cmake).
# It never resets when its last client leaves (after every case): a two-screen server once freed
# a screen twice in such a reset and ended under the window cases after it.
started=
start_server() {
  local ready log pid
  if ! command -v Xvfb >/dev/null; then
    echo "test.sh: Xvfb is not installed: run scripts/setup.sh" >&2
    return 1
  fi
  ready=$(mktemp)
  mkdir -p build
  log=build/xvfb-$(( ${#servers[@]} + 1 )).log
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -screen 1 1920x1080x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>"$log" &
  pid=$!
  servers+=("$pid")
  for _ in $(seq 300); do
    if [ -s "$ready" ]; then
      started=$(cat "$ready")
      rm -f "$ready"
      return
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$ready"
  echo "test.sh: a virtual X server did not start; its log $log:" >&2
  cat "$log" >&2
  return 1
}

# Line tables are enough for a failing case's backtrace; the libraries' units compile with them in
# about 30% less processor time than with the full debug information of RelWithDebInfo (the test
# programs' own units have line tables only anyway).
build() {
  cmake -S . -B build -G Ninja -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  cmake --build build --parallel "$jobs"
}

# Every case runs with a display: the cases that only draw share one, and each window case holds
# one of its own from the resource file written here, so that no two cases' windows, screen
# pictures or simulated input meet.
tests() {
  local shared spec=build/test-displays.json ids=()
  start_server
  shared=$started
  for _ in $(seq "$displays"); do
    start_server
    ids+=("{\"id\": \"$started\", \"slots\": 1}")
  done
  local joined
  joined=$(IFS=,; echo "${ids[*]}")
  echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"displays\": [$joined]}]}" >"$spec"
  DISPLAY=":$shared" ctest --test-dir build --parallel "$jobs" --resource-spec-file "$PWD/$spec" \
    --output-on-failure --timeout 900
}

# Fails, naming them, when the step before left files or folders in the temporary folder.
check_temporary() {
  local left
  left=$(find "$temporary" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
  if [ -n "$left" ]; then
    echo "test.sh: the $1 left these in the temporary folder $temporary:" >&2
    echo "$left" >&2
    return 1
  fi
}

step setup ./scripts/setup.sh
step build build
step tests tests
check_temporary tests
# DROP_TESTED_BUILD=1 (CI, whose machine may hold little more than one build) removes the build once
# its tests passed: the steps after it build and read only the clang folder.
if [ "${DROP_TESTED_BUILD:-}" = 1 ]; then rm -rf build; fi
# The trip file and base libraries again under the address and undefined-behaviour sanitizers,
# then every fuzz target run for 5 s from its seeds: a target that no longer builds or starts, or
# stops on an input, fails the run. Both build in one clang folder, at -O0, which halves its build
# and is enough here; the fixed seed keeps the short run the same from one run to the next.
step sanitize env JOBS="$jobs" SANITIZE_OPTIMIZE=-O0 ./scripts/sanitize.sh
check_temporary "sanitized tests"
step fuzz env JOBS="$jobs" FUZZ_SEED=1 SANITIZE_OPTIMIZE=-O0 ./scripts/fuzz.sh 5
check_temporary "fuzz targets"
