#!/usr/bin/env bash
# Installs what the project needs (Debian 12), then configures and builds.
# Idempotent: packages already present are not reinstalled; an existing build is reused.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n libqt6sql6-sqlite libqt6svg6
  libicu-dev libsodium-dev libxlsxwriter-dev liborcus-dev libixion-dev libboost-dev libfreexl-dev
  libkainjow-mustache-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk poppler-utils sqlite3 libsqlite3-dev xvfb xauth imagemagick python3-xlwt
  clang-14 libclang-rt-14-dev
  postgresql libpq-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-2}"
