#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only the missing ones.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libgl1-mesa-dev libgl1-mesa-dri libglm-dev
  nlohmann-json3-dev libsqlite3-dev libpng-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  clang-format clang-tidy
  sqlite3
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  gnuplot-nox
  desktop-file-utils appstream dpkg-dev file
  emscripten nodejs chromium chromium-headless-shell libstb-dev fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm comes with some builds of nodejs; Debian's own is a package of its own.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build's npm packages, from the committed lockfile.
bash "$(dirname "$0")/web-npm.sh"
