#!/usr/bin/env bash
# dnt.exe under Wine against the Linux dnt: the same commands with the same
# relative paths (info prints the path) must give the same stdout bytes, the
# same exit status and the same output files. stderr is not compared: it
# carries the systems' own error texts.
#
# Usage: compare_with_linux.sh LINUX_DNT WINDOWS_DNT_EXE MAKE_CHECK_TABLES WORK_FOLDER
# (WINEPREFIX and the other Wine settings come from the caller.)
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
make_tables=$(realpath "$3")
work=$4
wine=${WINE:-/usr/lib/wine/wine64}

rm -rf "$work"
mkdir -p "$work/tables" "$work/linux" "$work/windows"
"$make_tables" "$work/tables"
cd "$work/tables"

failures=0
runs=0
# run NAME ARGS...: both tools, same arguments, in the tables folder.
run() {
  local name=$1
  shift
  local ls ws
  set +e
  "$linux" "$@" > "../linux/$name.out" 2> /dev/null
  ls=$?
  "$wine" "$windows" "$@" > "../windows/$name.out" 2> /dev/null
  ws=$?
  set -e
  runs=$((runs + 1))
  if [ "$ls" != "$ws" ]; then
    echo "differs: $* -> exit $ls on Linux, $ws on Windows" >&2
    failures=$((failures + 1))
  elif ! cmp -s "../linux/$name.out" "../windows/$name.out"; then
    echo "differs: $* -> stdout (see $work/{linux,windows}/$name.out)" >&2
    failures=$((failures + 1))
  fi
}
# writes NAME COMMAND FILE [OPTIONS...]: COMMAND FILE OUT OPTIONS on both,
# each writing OUT into its own folder; the files must match too.
writes() {
  local name=$1 command=$2 file=$3
  shift 3
  local ls ws
  set +e
  "$linux" "$command" "$file" "../linux/$name.dnt" "$@" > "../linux/$name.out" 2> /dev/null
  ls=$?
  "$wine" "$windows" "$command" "$file" "../windows/$name.dnt" "$@" > "../windows/$name.out" 2> /dev/null
  ws=$?
  set -e
  runs=$((runs + 1))
  if [ "$ls" != "$ws" ] || ! cmp -s "../linux/$name.out" "../windows/$name.out"; then
    echo "differs: $command $file $* -> exit $ls / $ws, or stdout" >&2
    failures=$((failures + 1))
  elif [ -e "../linux/$name.dnt" ] || [ -e "../windows/$name.dnt" ]; then
    if ! cmp -s "../linux/$name.dnt" "../windows/$name.dnt"; then
      echo "differs: $command $file $* -> the file written" >&2
      failures=$((failures + 1))
    fi
  fi
}

mapfile -t tables < <(find . -name '*.dnt' -type f | sed 's|^\./||' | sort)
i=0
for t in "${tables[@]}"; do
  i=$((i + 1))
  run "show-$i" show "$t"
  run "info-$i" info --progress "$t"
  writes "resave-$i" resave "$t"
done

chinese="子目录/中文表.dnt"
writes m1 modify bench-1000.dnt --field _Field02_t3 --condition 大于 --value 500 --op '*' --coef 1.5 --progress
writes m2 modify bench-20000.dnt --column 5 --condition 无条件 --op / --coef 3
writes m3 modify bench-20000.dnt --field _Field10_t4 --condition 小于 --value 100.5 --op + --coef -0.25 --progress
writes m4 modify bench-1000.dnt --column 2 --condition 不等于 --value Sword --op 定值 --coef 物品
writes m5 modify "$chinese" --field 名称 --condition 等于 --value 甲 --op 定值 --coef 丙
writes m6 modify bench-1000.dnt --field _Field02_t3 --condition 无条件 --op / --coef 0
writes m7 modify odd.dnt --field r --condition 无条件 --op '*' --coef 2

echo "compare_with_linux: $runs runs on ${#tables[@]} tables, $failures differences"
[ "$failures" -eq 0 ]
