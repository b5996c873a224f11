#!/usr/bin/env bash
# The Windows stage of the test command: the core's unit tests, the dnt tool
# tests and the fuzz replays cross-built with mingw-w64 and run under Wine,
# then dnt.exe compared with the Linux dnt (built in LINUX_BUILD).
#
# Usage: scripts/windows/test-windows.sh [LINUX_BUILD]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=${1:-build}
build=build-windows
wine=/usr/lib/wine/wine64
start=$(date +%s)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-toolchain.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  -DDNT_GUI=OFF -DDNT_BENCH=OFF -DDNT_FUZZ_REPLAY=ON > /dev/null

# One prefix for every run, made before anything runs in parallel (first runs
# in a new prefix race each other). Without the overrides a new prefix asks
# for Mono and Gecko and waits.
export WINEPREFIX=$PWD/$build/wineprefix
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2> /dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" cmd /c exit 0 > /dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w
fi

# Building runs the test programs once, under Wine, to list their tests.
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
bash tests/windows/compare_with_linux.sh "$linux_build/bin/dnt" "$build/bin/dnt.exe" \
  "$linux_build/bin/make_check_tables" "$build/compare"
echo "windows stage: $(( $(date +%s) - start )) s"
