#!/usr/bin/env bash
# Installs what is missing, builds the evaluation program in build/ and starts it. While the
# user's database list holds no database yet, the sample database with its trips is made first
# (~/Sledix3/sample, the entry "Пример"). The sample never replaces a file or an entry.
#   ./scripts/run.sh
# The sample holds a repair project to report on and the INM file of one of its trips
# (~/Sledix3/sample/2026_10_13_way1.inm), from which the on-board program's start-ride dialog
# replays a ride with the data source "Файл INM (Имитация поездки)", whichever program made it.
# The first argument "report" starts the report forms program in place of the evaluation
# program, in the same way.
#   ./scripts/run.sh report
# The first argument "live" starts the on-board program the same way.
#   ./scripts/run.sh live
# The first argument "keeper" starts the database editor the same way, on the sample database.
#   ./scripts/run.sh keeper
# With --sample the sample is made even when the list holds other databases, unless an entry
# names a sample that is there: after the user removed the sample's entry or files it comes again
# under a new name (~/Sledix3/sample2, the entry "Пример 2", ...).
#   ./scripts/run.sh --sample
# The programs run under the Russian UTF-8 locale (ru_RU.UTF-8) when it is installed, as
# scripts/setup.sh installs it: stock buttons and dates then read as the users know them.
# With SLEDIX_BUILT naming a build folder, nothing is installed or built: the programs are taken
# from that folder as they are (the tests start the script so, over a home folder of their own).
#   SLEDIX_BUILT=build ./scripts/run.sh
set -euo pipefail

program=admin
if [ "${1:-}" = report ] || [ "${1:-}" = live ] || [ "${1:-}" = keeper ]; then
  program="$1"
  shift
fi
make_sample=0
for argument in "$@"; do
  case "$argument" in
    --sample) make_sample=1 ;;
    *)
      echo "run: unknown argument: $argument (only report, live or keeper, then --sample, are known)" >&2
      exit 2
      ;;
  esac
done

built="${SLEDIX_BUILT:-}"
if [ -n "$built" ]; then
  built="$(cd "$built" && pwd)"
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to show the program on (DISPLAY is not set); start it from a desktop" \
       "session or under xvfb-run" >&2
  exit 1
fi

if [ -n "$built" ]; then
  has_sample=0
  if [ -x "$built/admin/admin_sample" ]; then
    has_sample=1
  fi
else
  "$root/scripts/setup.sh"

  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  targets=("$program")
  has_sample=0
  if ninja -C build -t targets all | grep '^admin_sample:' >/dev/null; then
    targets+=(admin_sample)
    has_sample=1
  fi
  ninja -C build "${targets[@]}"
  built="$root/build"
fi

# The Russian UTF-8 locale, when the machine has it.
russian="$(locale -a 2>/dev/null | grep -iE '^ru_RU\.utf-?8$' | head -n 1 || true)"
if [ -n "$russian" ]; then
  export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
fi

if [ "$has_sample" = 1 ]; then
  # While the user's database list names no database, the program itself makes the sample at its
  # start, as an installed program does with the installed sample maker: here it is the build's.
  export SLEDIX_SAMPLE_PROGRAM="$built/admin/admin_sample"
  if [ "$make_sample" = 1 ]; then
    # Decoding and entering the trips takes a while: say at once what is going on.
    echo "Создание примера: база данных и поездки (около полуминуты)…"
    # The whole sample, as a program's first start makes it.
    "$SLEDIX_SAMPLE_PROGRAM" --repair --inm
  fi
elif [ "$make_sample" = 1 ]; then
  echo "run: the sample program admin_sample is not built" >&2
  exit 1
fi

exec "$built/$program/$program"
