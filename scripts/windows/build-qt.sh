#!/usr/bin/env bash
# Builds Qt 6 (qtbase: Core, Gui, Widgets and the Windows platform plugin) as a
# static release library for 64-bit Windows, once, from Debian's own source of
# the same version as the host's Qt, whose moc, rcc and uic the build uses.
# Prints the install prefix on its last line (everything else goes to
# stderr). Delete the prefix to rebuild.
#
#   scripts/windows/build-qt.sh                   fetch, configure, build, install
#   scripts/windows/build-qt.sh --configure-only  stop after Qt's configure step
#
# DNT_WINDOWS_CACHE chooses the cache folder (default
# ${XDG_CACHE_HOME:-~/.cache}/dnt-editor), e.g. a scratch folder for
# --configure-only.
set -euo pipefail

# Everything runs from this function, read whole before it starts: a long
# build is not disturbed when the script file changes meanwhile.
main() {
  local here cache version upstream prefix sudo work src start
  here=$(cd "$(dirname "$0")" && pwd)
  source "$here/apt.sh"

  cache=${DNT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dnt-editor}
  need_packages g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev qt6-base-dev-tools \
    dpkg-dev perl >&2
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
  upstream=${version%%+*}
  upstream=${upstream%%-*}
  prefix=$cache/qt-$upstream-mingw-static
  if [ -f "$prefix/.complete" ] && [ "${1:-}" != --configure-only ]; then
    echo "$prefix"
    return 0
  fi

  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # apt-get source needs deb-src entries of the same release as the deb ones
  # (security updates included, so that the host's version is found): made
  # from the machine's own deb entries, so that its mirrors, caches and keys
  # serve the sources too.
  local active=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  if ! grep -qsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' "${active[@]}"; then
    source "$here/deb-src.sh"
    local entries
    entries=$(deb_src_entries)
    if [ -z "$entries" ]; then
      echo "build-qt.sh: no deb entries in /etc/apt to take deb-src entries from" >&2
      return 1
    fi
    printf '%s\n' "$entries" | $sudo tee /etc/apt/sources.list.d/dnt-deb-src.sources > /dev/null
    # A repository that offers no sources (a third party's) fails its part of
    # the update; Debian's own parts still come, and apt-get source says so
    # below should they not.
    $sudo apt-get update -qq >&2 || echo "build-qt.sh: apt-get update reported failures (above)" >&2
  fi

  work=$cache/qt-build
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work"
  # Unpacks with Debian's own patches, as the host tools were built.
  apt-get source -qq "qt6-base=$version" > source.log 2>&1 || { cat source.log >&2; return 1; }
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  # With OpenGL off, the Windows window code still asks about dynamic OpenGL.
  patch -d "$src" -p1 < "$here/qtbase-6.4.2-no-opengl.patch" >&2

  # Qt records the toolchain's path (qt-cmake chains to it): a copy in the
  # cache outlives the checkout. Its content is the checkout's.
  cp "$here/mingw-toolchain.cmake" "$cache/mingw-toolchain.cmake"
  # Debian's tarball has no wintab.h, so no tablet events. Direct2D stays on:
  # Gui's DirectWrite font engine and font database are built only with it,
  # and the Windows plugin uses them.
  start=$(date +%s)
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_zstd=OFF \
    > "$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; return 1; }
  if [ "${1:-}" = --configure-only ]; then
    echo "configured in $(( $(date +%s) - start )) s: $work/build (summary: $work/build/config.summary)" >&2
    return 0
  fi
  nice -n 19 cmake --build "$work/build" -j "$(nproc)" > "$work/build.log" 2>&1 ||
    { tail -n 60 "$work/build.log" >&2; return 1; }
  cmake --install "$work/build" > "$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; return 1; }
  # What the build was configured with stays beside it.
  cp "$work/build/CMakeCache.txt" "$work/build/config.summary" "$prefix/"
  echo "built in $(( $(date +%s) - start )) s from $version" > "$prefix/.complete"
  cat "$prefix/.complete" >&2
  rm -rf "$work"
  echo "$prefix"
}

main "$@"
exit
