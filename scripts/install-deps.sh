#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine (skips what is already there).
set -euo pipefail
# clang-14 and its runtime libraries (libFuzzer, the sanitizers) build the test programs and the fuzz
# harnesses of scripts/test.sh, g++ (GCC 12) builds them again there, and lld links both.
# Qt 6 Widgets and Svg build the windows of the desktop program (src/gui/); its window tests run on
# Qt's offscreen platform, whose text needs a font. poppler-utils (pdftoppm) turns the PDF pages of
# the drawing tests back into pictures to compare with their golden PNGs. libfftw3-dev serves one
# benchmark only (bench/fourier_transform_bench.cpp, built when it is found). libxlsxwriter writes the
# spreadsheet exports (.xlsx, found through pkg-config); the tests read them back with unzip.
packages=(g++ cmake make python3 libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev clang-14 libclang-rt-14-dev lld
          qt6-base-dev qt6-svg-dev fonts-dejavu-core poppler-utils pkg-config libxlsxwriter-dev unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
