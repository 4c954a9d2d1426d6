#!/bin/bash
# Installs every Debian package that building, running and testing the game
# needs. Idempotent and silent when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache lld pkg-config git
  # the second compiler: the per-source check and the fuzz targets
  clang
  # libraries the engine links
  libsdl2-dev libx11-dev libepoxy-dev liblua5.1-0-dev libtinyxml-dev librapidxml-dev
  zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libtheora-dev libopenal-dev
  libboost-dev libboost-filesystem-dev libboost-date-time-dev
  # OpenGL through Mesa (llvmpipe when there is no GPU), EGL for headless runs
  libgl1-mesa-dri libegl-mesa0 libegl1 libgl1
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # (the fonts draw the message boxes that the end-to-end runs show under Xvfb)
  xvfb xauth xfonts-base zip unzip tar procps
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them by running tools/install-deps.sh as root, once:" >&2
  echo "  sudo tools/install-deps.sh" >&2
  echo "or, where there is no sudo (a minimal Debian):" >&2
  echo "  su -c tools/install-deps.sh" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
