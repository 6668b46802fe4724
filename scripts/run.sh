#!/usr/bin/env bash
# Installs what is missing, builds the evaluation program in build/ and starts it. While the
# user's database list holds no database yet, the sample database with its trips is made first.
#   ./scripts/run.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to show the program on (DISPLAY is not set); start it from a desktop" \
       "session or under xvfb-run" >&2
  exit 1
fi

"$root/scripts/setup.sh"

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=(admin)
has_sample=0
if ninja -C build -t targets all | grep '^admin_sample:' >/dev/null; then
  targets+=(admin_sample)
  has_sample=1
fi
ninja -C build "${targets[@]}"

# The list of the user's databases, as the program reads it (VProgramFolders: the config folder).
databases="${HOME}/Sledix3/config/.databases"
if [ "$has_sample" = 1 ] && ! grep -qE '^[[:space:]]*Database[0-9]+[[:space:]]*=' "$databases" 2>/dev/null; then
  build/admin/admin_sample
fi

exec build/admin/admin
