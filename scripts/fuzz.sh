#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, the address and undefined-behaviour sanitizers)
# in build-fuzz/ and runs each for a while:
#
#   ./scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# A target is the libFuzzer entry point <library>/fuzz/targets/<target>.cpp: tripfile (reading a
# trip data file), tripfilesave (saving into one), multidata (a stand-alone key/value store file
# and its round trips) of t6flib; history (the operation history and comment blocks of a trip data
# file), dataset (a trip data file opened by the data set, every code loaded), aprinfoblock (the
# legacy layouts of the a-priori block), aprinfostore (the key/value a-priori block), tripcopy (a
# trip data file copied block by block over a section), framedecoder (one 512-byte measurement
# frame decoded into a frame record), functionparser (the text of a chart formula evaluated over
# a short trip), overstepanalysis (block 210 of stored oversteps in both forms, read into the
# overstep list), tripblocks (the additional trip values, block 239, and the joints of the
# outside gap system, block 300), linemarks (the straight marks, block 22, in both forms),
# profilemarks (the profile marks, block 17, in both forms),
# curveblocks (the curve marks, blocks 15 and 154, in both forms), zerolineblock (a zero-line
# block, types 262 to 265), jointdefects (the joint defects, block 238), complexjoints
# (the stored records of the complex joint assessment, block 237), jaggycsv (a CSV file
# of short irregularities read into a kilometre record and written as its table page),
# zazorlist (a gap list, block 113, in both forms), inmfile (an INM measurement file imported
# into a new station-way trip file), pprprofileanswer (a rail-profile server's
# answer checked and its points written out), pprseries (a rail-profile data server's series
# answers read one after another from a stream), avikonanswer (a flaw-detector image server's answer
# read from a buffer), discoveryanswer (a datagram to the camera discovery's port parsed),
# jpeg12topng (a camera JPEG turned into a PNG picture record) and lirsfpo (a key/value store
# file taken as a trip's repair assessment and written as the ЛИРС repair-assessment tables and
# tape duplicates) of
# calclib; scalelist (the scale-list text of a
# chart layout), layout (a chart layout file read, its axes texts applied and saved back),
# dbchartnode (the chart node of a report template read), pngimage (a photograph's PNG bytes
# checked and decoded for a thumbnail), curvecomments (the remembered curve comments read and
# written back), sourcecall (a graph's data-type text split into its source call) and
# reporttemplate (a report template loaded and built without a database) of grlib; databaselist
# (the shared list of databases read and written back), optionsfile (a file given to the options
# editor's import, and its export imported again), peerreply (the update server's
# latest.xml, the web service's reply and a checksum line), triplistcache (a trip folder's
# list cache read by the list update), raxml (a flaw-detector XML document of beacon-mark
# shifts or sleepers read into a trip's lists), ragaps (a flaw-detector XML document of rail
# gaps with their joint pictures read into a trip's lists), trolleyrun, radioavionikarun and carrun (a run file of a
# trolley, of the Радиоавионика trolley both ways and of another car read into a new trip) and
# routefile (a route file read, written and read again) and dbgridcsv (a CSV file of the table
# grid read, written by its cell rules and read again) of uilib; sqlwords (user SQL text split
# into its tokens and checked for what would change the database when read), backupinfo (a
# backup file's header described), serveraccounts (the service manager's account list read
# into its accounts and written back) and sqlscript (a script file of the database editor split
# into its statements) of dblib;
# tvematable, infotranstable, trolleytable and institutetable (an outside measurement table
# converted to INM records), accelerationtable (an acceleration table read for a trip) and
# referencepoints (a reference-point file of the track plan fit) of admin; inminfo (an INM
# file's information read for a replay), inmreplay (an INM file replayed into samples) and
# coordrequest (the request stream of a coordinate server client answered) of live, keytreejson
# and keytreexml (a control message's JSON or XML text read into path keys) of t6flib and
# controlmessage (a control message checked by the receiver and read by its form) of live and
# aprinfofile (the a-priori file of a ride section loaded) of calclib and settingsfile (a settings
# file of live read into its settings and saved) of live and keytreeini (a settings
# file's INI text read into path keys) of t6flib and pictureanswer (a
# picture server's answers read one after another from a stream) of calclib and tripsection (a ride
# section's buffers converted into a trip file), sectiontail (a ride section's provisional tail
# joined to its buffers by the recovery) of live and pprchannel (the
# rail-profile server's channel answers read one after another) of live and routemch (an MCH route
# file of the start-ride dialog read over a way list, written and read again) of live and vektonxml (a
# ВЕКТОН data file walked row by row and again from its header), vektonzip (a ZIP archive of a
# ВЕКТОН package unpacked into a folder within small bounds), vektonrows (a ВЕКТОН step's file
# mapped row by row by the step's row rule), vektonadm (PODR.xml or PODRGR.xml read row by row
# by the administrative structure's unit or section rule), vektonparks (UP.xml or WAY.xml read row
# by row by the park or station way rule), rmnkpackage (up to three parts
# of a РМН-К package table read as one sequence as the table of each import step, every row mapped
# by the step's row rule, and again after a rewind in another way mode) and rmnktable (a РМН-К
# table export read in both layouts, its rows mapped by every conversion's row rule and the
# administrative structure conversion's unit rule), xmlcommands (a
# command file of the database editor walked with a recording instead of the database),
# nstkmcompare (a ВЕКТОН package's KM.xml compared with a fixed database side of non-standard
# kilometres), rmnkcsv (a CSV passport table read, classified and walked by every kind's code
# over a fixed structure in memory) and vektonwayids (a CSV file of ВЕКТОН way identifiers read
# and checked) of keeper; all eighty by default.
# Each starts
# from the seeds its library's seed tool writes and from the inputs saved in
# <library>/fuzz/corpus/<target>/, with the dictionary <library>/fuzz/dictionaries/<target>.dict
# when there is one.
#
# A target stops at the first crash, sanitizer report, broken property, single allocation over
# MALLOC_LIMIT_MB (default 256: no valid small input needs more) or process over RSS_LIMIT_MB
# (default 2048); the input that did it is left as build-fuzz/fuzz/<target>/crash-*, oom-*,
# leak-* or timeout-*. A library's targets are one program, build-fuzz/<library>/<library>_fuzzer,
# run as the link beside it that names the target: reproduce an input with
# build-fuzz/<library>/<library>_fuzz_<target> <file>,
# shrink it with -minimize_crash=1 -runs=10000, and keep it in <library>/fuzz/corpus/<target>/,
# where the ordinary tests replay it, or in <library>/fuzz/pending/<target>/ while it still breaks
# the code. The run fails when a target does not build, has no seeds or stops on an input, so a
# short run (scripts/test.sh runs each target for 5 s) checks that every target still builds,
# starts and holds its properties over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizerbuild.sh

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(tripfile tripfilesave multidata history dataset aprinfoblock aprinfostore tripcopy framedecoder functionparser overstepanalysis tripblocks linemarks profilemarks curveblocks zerolineblock jointdefects complexjoints jaggycsv zazorlist inmfile pprprofileanswer pprseries avikonanswer discoveryanswer jpeg12topng lirsfpo scalelist layout dbchartnode pngimage curvecomments sourcecall reporttemplate databaselist optionsfile peerreply triplistcache raxml ragaps trolleyrun radioavionikarun carrun sqlwords backupinfo serveraccounts sqlscript routefile dbgridcsv tvematable infotranstable trolleytable institutetable accelerationtable referencepoints inminfo inmreplay coordrequest keytreejson keytreexml controlmessage aprinfofile settingsfile keytreeini pictureanswer tripsection sectiontail pprchannel routemch vektonxml vektonzip vektonrows vektonadm vektonparks rmnkpackage rmnktable xmlcommands nstkmcompare rmnkcsv vektonwayids); fi
build=$sanitizer_build

# The folder of each target, the name of that folder's library (admin's is adminlib), and what to
# build: the fuzz programs of the targets' libraries and their seed tools.
declare -A library libname
for target in "${targets[@]}"; do
  sources=(*/fuzz/targets/"$target".cpp)
  if [ ! -f "${sources[0]}" ]; then
    echo "fuzz: unknown target $target (no */fuzz/targets/$target.cpp)" >&2
    exit 2
  fi
  library[$target]=${sources[0]%%/*}
  libname[${library[$target]}]=$(sed -n 's/^sledix_library(NAME \([a-z0-9_]*\).*/\1/p' "${library[$target]}/CMakeLists.txt")
done
mapfile -t libraries < <(printf '%s\n' "${library[@]}" | sort -u)
builds=()
for lib in "${libraries[@]}"; do builds+=("${libname[$lib]}_fuzz_seeds" "${libname[$lib]}_fuzzer"); done

./scripts/setup.sh
# SANITIZE_OPTIMIZE (default -O1) is the targets' optimisation; a short smoke run may take -O0.
# JOBS (default: the number of processors) compilers run at once.
configure_sanitizer_build
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target "${builds[@]}"

seeds="$build/fuzz/seeds"
rm -rf "$seeds"
for lib in "${libraries[@]}"; do "$build/$lib/${libname[$lib]}_fuzz_seeds" "$seeds"; done

export UBSAN_OPTIONS=print_stacktrace=1
# FUZZ_SEED fixes libFuzzer's random seed, so that a short run tries the same inputs each time.
fixed_seed=()
if [ -n "${FUZZ_SEED:-}" ]; then fixed_seed=(-seed="$FUZZ_SEED"); fi
# The targets run side by side, half as many at once as there are processors; each one's output
# goes to build-fuzz/fuzz/<target>/run.log and is printed whole when the run ends.
jobs=${FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}
run_target() {
  local target=$1 lib=${library[$1]}
  local work="$build/fuzz/$target"
  mkdir -p "$work/corpus"
  if [ ! -d "$seeds/$target" ]; then
    echo "fuzz: $target has no seeds: its library's seed tool writes none"
    return 1
  fi
  echo "fuzz: $target for $seconds s"
  # The first folder collects what the run finds; the seeds and the saved inputs are only read.
  # Saving starts from the saved trip file inputs too.
  local folders=("$lib/fuzz/corpus/$target")
  if [ "$target" = tripfilesave ]; then folders+=(t6flib/fuzz/corpus/tripfile); fi
  local saved=() folder
  for folder in "${folders[@]}"; do
    if [ -d "$folder" ]; then saved+=("$folder"); fi
  done
  local dictionary=()
  if [ -f "$lib/fuzz/dictionaries/$target.dict" ]; then dictionary=(-dict="$lib/fuzz/dictionaries/$target.dict"); fi
  "$build/$lib/${libname[$lib]}_fuzz_$target" "${dictionary[@]}" "${fixed_seed[@]}" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb="${RSS_LIMIT_MB:-2048}" -malloc_limit_mb="${MALLOC_LIMIT_MB:-256}" \
    -artifact_prefix="$work/" -print_final_stats=1 \
    "$work/corpus" "$seeds/$target" "${saved[@]}"
}
declare -A pid
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  mkdir -p "$build/fuzz/$target"
  run_target "$target" >"$build/fuzz/$target/run.log" 2>&1 &
  pid[$target]=$!
done
status=0
failed=()
for target in "${targets[@]}"; do
  if ! wait "${pid[$target]}"; then
    status=1
    failed+=("$target")
  fi
  cat "$build/fuzz/$target/run.log"
done
if [ ${#failed[@]} -gt 0 ]; then printf 'fuzz: stopped or failed: %s\n' "${failed[@]}" >&2; fi
exit $status
