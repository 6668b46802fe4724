#!/usr/bin/env bash
# Installs every Debian 12 package the project builds and tests with; with --build only those
# that building the programs and the Debian package needs (scripts/package.sh).
# Idempotent: when everything is already installed it only checks and returns.
#   ./scripts/setup.sh [--build]
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config file
  libgtest-dev libgmock-dev
  libwxgtk3.2-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev
  libboost-nowide-dev libboost-locale-dev libboost-date-time-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libcairo2-dev libfontconfig-dev libfftw3-dev libzip-dev libzstd-dev zlib1g-dev libisal-dev
  libssl-dev libxml2-dev libxslt1-dev libjpeg62-turbo-dev libpng-dev libxlsxwriter-dev
  libdcmtk-dev
  libcurl4-openssl-dev libwxgtk-webview3.2-dev
  libcups2-dev
  imagemagick
)

TEST_PACKAGES=(
  libbenchmark-dev
  xvfb xauth fonts-liberation locales poppler-utils librsvg2-bin chromium
  xdotool
  libreoffice-calc
  python3-pyftpdlib
  unzip libxml2-utils
  python3-gpxpy
  clang libclang-rt-14-dev llvm lld
  valgrind
  lintian desktop-file-utils
)

PACKAGES=("${BUILD_PACKAGES[@]}")
tests=1
case "${1:-}" in
  --build) tests=0 ;;
  "") PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "setup: unknown argument: $1 (only --build is known)" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests convert through the Russian ANSI code page and a UTF-8 locale.
if [ "$tests" = 1 ] && { ! locale -a 2>/dev/null | grep -qi '^ru_RU\.cp1251$' || ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf8$'; }; then
  echo "setup: generating locales"
  for l in "ru_RU.UTF-8 UTF-8" "ru_RU.CP1251 CP1251"; do
    grep -qxF "$l" /etc/locale.gen 2>/dev/null || echo "$l" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
echo "setup: all packages present"
