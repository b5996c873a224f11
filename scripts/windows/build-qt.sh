#!/usr/bin/env bash
# Builds Qt 6 (qtbase: Core, Gui, Widgets and the Windows platform plugin) as a
# static release library for 64-bit Windows, once, from Debian's own source of
# the same version as the host's Qt, whose moc, rcc and uic the build uses.
# Prints the install prefix on its last line. Delete the prefix to rebuild.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/apt.sh"

cache=${DNT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dnt-editor}
need_packages g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev qt6-base-dev-tools \
  dpkg-dev perl
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
upstream=${version%%+*}
upstream=${upstream%%-*}
prefix=$cache/qt-$upstream-mingw-static
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# apt-get source needs a deb-src entry of the same release as the deb one.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  . /etc/os-release
  $sudo tee /etc/apt/sources.list.d/dnt-deb-src.sources > /dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq
fi

work=$cache/qt-build
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# Unpacks with Debian's own patches, as the host tools were built.
apt-get source -qq "qt6-base=$version" > source.log 2>&1 || { cat source.log; exit 1; }
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
# Debian's tarball has no wintab.h (so no tablet events below); with OpenGL
# off, the Windows window code still asks about dynamic OpenGL.
patch -d "$src" -p1 < "$here/qtbase-6.4.2-no-opengl.patch"

# Qt keeps the toolchain's path: a copy in the cache outlives the checkout.
cp "$here/mingw-toolchain.cmake" "$cache/mingw-toolchain.cmake"
start=$(date +%s)
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_testlib=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_zstd=OFF -DFEATURE_direct2d=OFF \
  > "$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log"; exit 1; }
nice -n 19 cmake --build "$work/build" -j "$(nproc)" > "$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log"; exit 1; }
cmake --install "$work/build" > "$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; exit 1; }
echo "built in $(( $(date +%s) - start )) s from $version" > "$prefix/.complete"
cat "$prefix/.complete" >&2
rm -rf "$work"
echo "$prefix"
