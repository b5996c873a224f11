#!/usr/bin/env bash
# The Windows load against the Linux one, in-process and in the same run:
# bench/load_bench cross-built with mingw-w64 and run under Wine (with a
# wineserver already running, so that no start-up is timed), then the Linux
# load_bench of LINUX_BUILD, in turn, ROUNDS times (default 3); prints each
# round's median load times, plain reads and ratio, and the median ratio
# (target: Windows <= 2.5 x Linux).
#
# Google Benchmark for Windows is built once from Debian's own source of the
# host's version into ${DNT_WINDOWS_CACHE:-~/.cache/dnt-editor}/.
#
# Usage: scripts/windows/load-bench.sh [LINUX_BUILD]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
here=$PWD/scripts/windows
source "$here/apt.sh"
linux_build=${1:-build}
cache=${DNT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dnt-editor}
wine=/usr/lib/wine/wine64
need_packages g++-mingw-w64-x86-64-posix cmake ninja-build wine64 libbenchmark-dev dpkg-dev >&2

version=$(dpkg-query -W -f='${Version}' libbenchmark-dev)
prefix=$cache/benchmark-${version%%-*}-mingw
if [ ! -f "$prefix/.complete" ]; then
  work=$cache/benchmark-build
  rm -rf "$work"
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq "benchmark=$version" > source.log 2>&1) || { cat "$work/source.log" >&2; exit 1; }
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'benchmark-*' | head -n 1)
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DGIT_VERSION="${version%%-*}" -DHAVE_STD_REGEX=ON -DRUN_HAVE_STD_REGEX=0 -DRUN_HAVE_STEADY_CLOCK=0 \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_LIBPFM=OFF -DBENCHMARK_INSTALL_DOCS=OFF > "$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" > "$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" > /dev/null
  touch "$prefix/.complete"
  rm -rf "$work"
fi

build=build-windows-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" -DCMAKE_FIND_ROOT_PATH="/usr/x86_64-w64-mingw32;$prefix" \
  -Dbenchmark_DIR="$prefix/lib/cmake/benchmark" \
  -DDNT_GUI=OFF -DDNT_TESTS=OFF -DDNT_BENCH=ON > /dev/null
cmake --build "$build" --target load_bench -j "$(nproc)"
cmake --build "$linux_build" --target load_bench -j "$(nproc)"

export WINEPREFIX=$PWD/$build/wineprefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2> /dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" cmd /c exit 0 > /dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w
fi
/usr/lib/wine/wineserver -p  # stays up between the runs

filter=--benchmark_filter=BM_LoadAgainstPlainRead
"$linux_build/bin/load_bench" "$filter" > /dev/null  # makes the table once, warms the cache
# The machine may be busy with other work: the two run in turn, ROUNDS times
# (which goes first alternates), and the median of the rounds' ratios is
# the figure. Each run's load and plain read are its median of five.
rounds=${ROUNDS:-3}
counter() { # counter NAME < output -> its value in ms (1.234k -> 1234)
  grep '_median' | grep -o "$1=[0-9.]*[a-z]*" | head -n 1 | cut -d= -f2 |
    awk '{ v = $0; m = 1; if (v ~ /k$/) m = 1000; sub(/k$/, "", v); printf "%.1f", v * m }'
}
run_windows() { "$wine" "$build/bin/load_bench.exe" "$filter" --benchmark_counters_tabular=false 2>/dev/null | tr -d '\r'; }
run_linux() { "$linux_build/bin/load_bench" "$filter" --benchmark_counters_tabular=false 2>/dev/null; }
ratios=()
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then w=$(run_windows); l=$(run_linux); else l=$(run_linux); w=$(run_windows); fi
  wl=$(counter load_ms <<< "$w"); wp=$(counter plain_ms <<< "$w")
  ll=$(counter load_ms <<< "$l"); lp=$(counter plain_ms <<< "$l")
  r=$(awk -v w="$wl" -v l="$ll" 'BEGIN { printf "%.2f", w / l }')
  ratios+=("$r")
  echo "round $((i + 1)): load Linux $ll ms, Windows under Wine $wl ms, ratio $r" \
    "(plain read: Linux $lp ms, Windows $wp ms)"
done
echo "load of the 1,000,000 x 50 table, Windows under Wine against Linux: median ratio" \
  "$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }') of $rounds rounds"
