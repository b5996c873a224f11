#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when missing.
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev libgtest-dev libbenchmark-dev
          qt6-translations-l10n zlib1g-dev libz-mingw-w64-dev
          libreoffice-calc-nogui python3-uno
          xvfb xauth fonts-wqy-microhei imagemagick xdotool openbox wmctrl
          desktop-file-utils shared-mime-info
          clang libclang-rt-14-dev locales exfatprogs exfat-fuse
          g++-mingw-w64-x86-64-posix wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
