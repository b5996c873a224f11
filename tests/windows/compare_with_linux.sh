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
# run NAME ARGS...: both tools, same arguments, in the tables folder. An
# argument @OUT.EXT names an output file NAME.EXT, in each tool's own folder;
# those files must match too (or both be missing).
run() {
  local name=$1 out="" a ls ws
  shift
  local largs=() wargs=()
  for a in "$@"; do
    if [[ $a == @OUT.* ]]; then
      out=$name.${a#@OUT.}
      largs+=("../linux/$out")
      wargs+=("../windows/$out")
    else
      largs+=("$a")
      wargs+=("$a")
    fi
  done
  set +e
  "$linux" "${largs[@]}" > "../linux/$name.out" 2> /dev/null
  ls=$?
  "$wine" "$windows" "${wargs[@]}" > "../windows/$name.out" 2> /dev/null
  ws=$?
  set -e
  runs=$((runs + 1))
  if [ "$ls" != "$ws" ]; then
    echo "differs: $* -> exit $ls on Linux, $ws on Windows" >&2
    failures=$((failures + 1))
  elif ! cmp -s "../linux/$name.out" "../windows/$name.out"; then
    echo "differs: $* -> stdout (see $work/{linux,windows}/$name.out)" >&2
    failures=$((failures + 1))
  elif [ -n "$out" ] && { [ -e "../linux/$out" ] || [ -e "../windows/$out" ]; } &&
       ! cmp -s "../linux/$out" "../windows/$out"; then
    echo "differs: $* -> the file written (see $work/{linux,windows}/$out)" >&2
    failures=$((failures + 1))
  fi
}

mapfile -t tables < <(find . -name '*.dnt' -type f | sed 's|^\./||' | sort)
previous=${tables[-1]}
for t in "${tables[@]}"; do
  key=${t%.dnt}
  key=${key//\//-}
  run "show-$key" show "$t"
  run "info-$key" info --progress "$t"
  run "resave-$key" resave "$t" @OUT.dnt
  run "export-utf8-$key" export "$t" @OUT.csv
  run "export-gbk-$key" export "$t" @OUT.csv --encoding gbk
  # 0 the same, 1 different, 2 a table refused
  run "diff-$key" diff "$previous" "$t"
  previous=$t
done
run diff-same diff bench-1000.dnt bench-1000.dnt
run diff-csv-1 diff --csv bench-1000.dnt bench-20000.dnt
run diff-csv-2 diff --csv odd.dnt truncated.dnt

chinese="子目录/中文表.dnt"
run m1 modify bench-1000.dnt --field _Field02_t3 --condition 大于 --value 500 --op '*' --coef 1.5 --progress @OUT.dnt
run m2 modify bench-20000.dnt --column 5 --condition 无条件 --op / --coef 3 @OUT.dnt
run m3 modify bench-20000.dnt --field _Field10_t4 --condition 小于 --value 100.5 --op + --coef -0.25 --progress @OUT.dnt
run m4 modify bench-1000.dnt --column 2 --condition 不等于 --value Sword --op 定值 --coef 物品 @OUT.dnt
run m5 modify "$chinese" --field 名称 --condition 等于 --value 甲 --op 定值 --coef 丙 @OUT.dnt
run m6 modify bench-1000.dnt --field _Field02_t3 --condition 无条件 --op / --coef 0 @OUT.dnt
run m7 modify odd.dnt --field r --condition 无条件 --op '*' --coef 2 @OUT.dnt
run m8 modify "$chinese" --field HP --condition 无条件 --op + --coef 1 --where 名称 包含 甲 --progress @OUT.dnt
run m9 modify bench-1000.dnt --field _Field02_t3 --condition 无条件 --op + --coef 1 --where _RowID 小于 1500 --where _Field01_t1 包含 物品 --where _Field02_t3 大于 500 --progress @OUT.dnt

# Imports of what a spreadsheet gives back: every fifth record of an export
# with a text, an integer and a single changed (the generator's texts hold no
# comma or quote, so the fields split at commas), and the hand-made CSVs of
# make_check_tables.
spreadsheet() {  # EXPORTED_CSV > EDITED_CSV
  awk 'BEGIN { FS = OFS = "," } NR == 1 || NR % 5 == 0 {
         if (NR > 1) { $2 = "改过"; $3 = $3 + 7; $5 = "2.5" } print }' "$1"
}
spreadsheet ../linux/export-utf8-bench-1000.csv > bench-1000-edited.csv
sed '1s/^\xEF\xBB\xBF//' bench-1000-edited.csv | iconv -f UTF-8 -t GBK > bench-1000-edited-gbk.csv
run i1 import bench-1000.dnt bench-1000-edited.csv @OUT.dnt
run i2 import --encoding gbk bench-1000.dnt bench-1000-edited-gbk.csv @OUT.dnt
run i3 import "$chinese" 子目录/改动.csv @OUT.dnt
run i4 import "$chinese" 子目录/改动-gbk.csv @OUT.dnt --encoding gbk
run i5 import "$chinese" 子目录/改错.csv @OUT.dnt
run i6 import bench-1000.dnt bench-1000-edited-gbk.csv @OUT.dnt


# Help in the same words and the same order (the commands register themselves
# in each system's link order); a usage error's status.
run help --help
run help-modify modify --help
run usage-diff diff a.dnt

echo "compare_with_linux: $runs runs on ${#tables[@]} tables, $failures differences"
[ "$failures" -eq 0 ]
