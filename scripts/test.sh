#!/usr/bin/env bash
# Installs what is missing, checks that the layers only point down, builds,
# and runs every test: a normal build, the Windows build's tests under Wine,
# an AddressSanitizer + UndefinedBehaviorSanitizer build of the same tests,
# and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

# A locale whose decimal point is a comma, so the tests can show that no value
# rule depends on the process locale.
export LOCPATH=$PWD/build/locales
if [ ! -d "$LOCPATH/de_DE.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8" 2>/dev/null || true
fi

echo "== layers"
scripts/check-includes.sh

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== windows build (mingw-w64, run under Wine)"
scripts/windows/test-windows.sh build

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDNT_SANITIZE=ON -DDNT_BENCH=OFF > /dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== short fuzz runs"
bash tests/fuzz_smoke.sh build
echo "all tests passed"
