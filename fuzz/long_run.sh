#!/usr/bin/env bash
# The long fuzz run: each target in turn, one process at a time, until it has
# made RUNS runs or spent CAP seconds, whichever comes first. The corpus grows
# in build-fuzz/corpus-long/<target> and is kept between runs; findings go to
# build-fuzz/findings-long/. Build and seeds as in tests/fuzz_smoke.sh.
#
# Usage: fuzz/long_run.sh [target...]     (RUNS=10000000 CAP=3600 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-10000000}
cap=${CAP:-3600}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDNT_FUZZ=ON -DDNT_GUI=OFF -DDNT_TESTS=OFF -DDNT_BENCH=OFF -DDNT_PCH=OFF > /dev/null
cmake --build "$build" -j 2
rm -rf "$build/seeds"
"$build/bin/make_seeds" "$build/seeds"
mkdir -p "$build/findings-long"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if (($#)); then targets=("$@"); else read -r -a targets < "$build/fuzz_targets.txt"; fi
status=0
for t in "${targets[@]}"; do
  case "$t" in
    fuzz_loader | fuzz_roundtrip) seeds="$build/seeds/loader" ;;
    *) seeds="$build/seeds/${t#fuzz_}" ;;
  esac
  corpus="$build/corpus-long/$t"
  mkdir -p "$corpus"
  log="$build/findings-long/$t.log"
  start=$(date +%s)
  if "$build/bin/$t" -runs="$runs" -max_total_time="$cap" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$build/findings-long/$t-" -print_final_stats=1 "$corpus" "$seeds" > "$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log)"
    status=1
  fi
  done_runs=$(grep -a -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "$t: ${done_runs:-?} runs in $(($(date +%s) - start)) s (cap ${cap} s): $result"
done
exit $status
