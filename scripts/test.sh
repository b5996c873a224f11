#!/usr/bin/env bash
# Installs what is missing, checks that the layers only point down, builds,
# and runs every test: a normal build, the Windows build's tests under Wine,
# an AddressSanitizer + UndefinedBehaviorSanitizer build of the same tests,
# and short fuzz runs.
# Each stage's time is printed as it ends, and all of them at the end (also
# when a stage fails).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's wall-clock time and the processor time of its commands (user
# and system, all processes): on an idle machine the stage takes about the
# larger of its processor time over the cores and its serial part.
stage_times=()
stage_name=""
stage_began=0
stage_cpu=0
cpu_file=$(mktemp)
cpu_seconds() {  # sets cpu: processor time of this shell's finished children, in seconds
  times > "$cpu_file"  # in this shell: a subshell would count only its own children
  cpu=$(awk 'NR == 2 {
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }
    printf "%d", t }' "$cpu_file")
}
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
begin_stage() {
  end_stage
  stage_name=$1
  stage_began=$SECONDS
  cpu_seconds
  stage_cpu=$cpu
  echo "== $stage_name"
}
end_stage() {
  [ -n "$stage_name" ] || return 0
  cpu_seconds
  local wall=$((SECONDS - stage_began)) used=$((cpu - stage_cpu))
  stage_times+=("$(printf '%-34s %7s %7s' "$stage_name" "$(clock $wall)" "$(clock $used)")")
  echo "== $stage_name: $(clock $wall) (processor time $(clock $used))"
  stage_name=""
}
report_times() {
  end_stage
  echo "== stage times (min:s)             wall     cpu"
  printf '   %s\n' "${stage_times[@]}"
  cpu_seconds
  printf '   %-34s %7s %7s\n' "total" "$(clock $SECONDS)" "$(clock "$cpu")"
  rm -f "$cpu_file"
}
trap report_times EXIT

begin_stage "packages (scripts/deps.sh)"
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

begin_stage "layers"
scripts/check-includes.sh

begin_stage "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$jobs"
begin_stage "normal tests"
ctest --test-dir build --output-on-failure -j "$jobs"

begin_stage "windows build and tests (Wine)"
scripts/windows/test-windows.sh build

begin_stage "sanitizer build"
# Line tables are all a sanitizer's report needs to name file and line.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDNT_SANITIZE=ON \
  -DDNT_BENCH=OFF -DDNT_TEST_SHARDS=8 > /dev/null
cmake --build build-asan -j "$jobs"
begin_stage "sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

begin_stage "short fuzz runs"
bash tests/fuzz_smoke.sh build
end_stage
echo "all tests passed"
