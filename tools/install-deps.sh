#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Run as root (apt-get). Safe to run again: it installs nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  zlib1g-dev libxerces-c-dev libsdl2-dev libx11-dev libsdl2-mixer-dev libjpeg-dev libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libdw-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  liblua5.4-dev
  clang-14 libclang-rt-14-dev lld
  libfreetype-dev fonts-dejavu-core fonts-droid-fallback fonts-nanum
  xvfb xdotool x11-apps imagemagick
  libssl-dev openssl
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
