#!/usr/bin/env bash
# A short fuzz run of every target: builds the libFuzzer targets with clang in
# build-fuzz, makes the seed corpora, replays the inputs of past findings
# (tests/data/fuzz/<target>/), then fuzzes each target for a few seconds, one
# at a time. Any finding fails the run; its input is left in
# build-fuzz/findings/. The long run is described in fuzz/README.md.
#
# Usage: tests/fuzz_smoke.sh [ignored build dir]   (FUZZ_SECONDS=N to change the time)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
build=build-fuzz

if ! command -v clang++ > /dev/null; then
  echo "fuzz_smoke: clang++ is missing (scripts/deps.sh installs clang and libclang-rt-14-dev)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDNT_FUZZ=ON -DDNT_GUI=OFF -DDNT_TESTS=OFF -DDNT_BENCH=OFF -DDNT_PCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"

read -r -a targets < "$build/fuzz_targets.txt"
rm -rf "$build/seeds" "$build/findings"
mkdir -p "$build/findings"
"$build/bin/make_seeds" "$build/seeds"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset LSAN_OPTIONS

seeds_of() {  # the corpus a target starts from
  case "$1" in
    fuzz_loader | fuzz_roundtrip) echo "$build/seeds/loader" ;;
    *) echo "$build/seeds/${1#fuzz_}" ;;
  esac
}

for t in "${targets[@]}"; do
  log="$build/findings/$t.log"
  past="tests/data/fuzz/${t#fuzz_}"
  if [ -d "$past" ] && [ -n "$(ls -A "$past")" ]; then
    if ! "$build/bin/$t" "$past"/* > "$log" 2>&1; then
      echo "fuzz_smoke: $t fails on a past finding in $past:" >&2
      tail -n 40 "$log" >&2
      exit 1
    fi
  fi
  # A fresh corpus each time: new inputs go to work/, the seeds stay as made.
  work="$build/smoke-corpus/$t"
  rm -rf "$work"
  mkdir -p "$work"
  if ! "$build/bin/$t" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$build/findings/$t-" -print_final_stats=1 "$work" "$(seeds_of "$t")" > "$log" 2>&1; then
    echo "fuzz_smoke: $t found a fault; input in $build/findings/:" >&2
    grep -a -E "check failed|ERROR|runtime error|SUMMARY|^  " "$log" | head -n 20 >&2 || tail -n 40 "$log" >&2
    ls "$build/findings" >&2
    exit 1
  fi
  runs=$(grep -a -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "fuzz_smoke: $t: ${runs:-?} runs in ${seconds}s, no finding"
done
