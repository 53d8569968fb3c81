#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      qt6-base-dev libqt6network6 qt6-declarative-dev libsqlite3-dev libssl-dev
      libpodofo-dev libxlsxwriter-dev libzip-dev zipcmp zipmerge ziptool
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      libx11-dev clang-14 libclang-rt-14-dev
      poppler-utils qpdf unrtf fonts-liberation xvfb xauth python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
