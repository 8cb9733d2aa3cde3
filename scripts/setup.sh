#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages. Safe to run again.
set -euo pipefail
PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          coinor-libcbc-dev coinor-libsymphony-dev clang-14 libclang-rt-14-dev gdal-bin python3
          universal-ctags clang-format-14)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
