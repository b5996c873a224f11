#!/usr/bin/env bash
# Builds the Windows x64 editor and command-line tool on this Debian machine
# and checks them under Wine:
#   1. installs what is missing (mingw-w64, Wine, Xvfb, Qt's host tools...);
#   2. builds Qt for Windows once (static, release; about 40 minutes of two
#      cores) into ${XDG_CACHE_HOME:-~/.cache}/dnt-editor/, reused afterwards
#      (scripts/windows/build-qt.sh; delete that folder to rebuild it);
#   3. cross-builds dnt-editor.exe and dnt.exe, linked statically;
#   4. runs the editor under Wine on a virtual display (scripts/windows/smoke.sh);
#   5. writes dist/dnt-editor-windows-x64.zip, whose README.txt says which
#      Windows it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows/apt.sh
need_packages g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 cmake ninja-build qt6-base-dev qt6-base-dev-tools \
  qt6-translations-l10n xvfb xauth xdotool xclip imagemagick fonts-wqy-microhei zip unzip

started=$(date +%s)
qt=$(scripts/windows/build-qt.sh | tail -n 1)
echo "Qt for Windows: $qt ($(cat "$qt/.complete"))"

build=build-windows-release
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-toolchain.cmake" \
  -DDNT_TESTS=OFF -DDNT_BENCH=OFF > /dev/null
nice -n 10 cmake --build "$build" -j "$(nproc)"

stage="$build/dist/dnt-editor-windows-x64"
rm -rf "$stage"
mkdir -p "$stage"
for exe in dnt-editor dnt; do
  x86_64-w64-mingw32-strip -o "$stage/$exe.exe" "$build/bin/$exe.exe"
  # Only Windows' own libraries may be imported: no C++ runtime, threads or
  # Qt library (libstdc++-6, libgcc_s_seh-1, libwinpthread-1, Qt6*, zlib1...).
  imports=$(x86_64-w64-mingw32-objdump -p "$stage/$exe.exe" | sed -n 's/^\s*DLL Name: //p')
  if echo "$imports" | grep -iqE '^(lib|qt|zlib|icu)'; then
    echo "$exe.exe needs a library that does not come with Windows:" $imports >&2
    exit 1
  fi
done
subsystem=$(x86_64-w64-mingw32-objdump -p "$stage/dnt-editor.exe" | grep "^Subsystem")
echo "$subsystem" | grep -q "(Windows GUI)" || { echo "dnt-editor.exe is not a window program: $subsystem" >&2; exit 1; }
# A byte-order mark and CRLF line ends, so that any Notepad shows it right.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' scripts/windows/readme-zh.txt; } > "$stage/README.txt"

bash scripts/windows/smoke.sh "$stage/dnt-editor.exe" docs/screenshot-windows.png

mkdir -p dist
rm -f dist/dnt-editor-windows-x64.zip
(cd "$build/dist" && zip -q -r -X "$OLDPWD/dist/dnt-editor-windows-x64.zip" dnt-editor-windows-x64)
# The zip's README.txt says which Windows the programs need (Qt 6 runs on
# Windows 10 or newer, 64-bit only).
unzip -p dist/dnt-editor-windows-x64.zip dnt-editor-windows-x64/README.txt |
  grep "^系统要求：Windows 10 或更新版本，64 位" > /dev/null ||
  { echo "the zip's README.txt does not say which Windows it needs" >&2; exit 1; }
echo "dist/dnt-editor-windows-x64.zip: $(stat -c %s dist/dnt-editor-windows-x64.zip) bytes" \
  "($(( $(date +%s) - started )) s)"
