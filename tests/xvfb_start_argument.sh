#!/bin/sh
# The real program started with an argument on a virtual X display, as a
# file manager starts it: a table opens (the title names it), a folder is
# listed, and neither writes the folder into Config.ini.
#
# Usage: tests/xvfb_start_argument.sh [build-dir]
set -eu

build=${1:-build}
exe="$build/bin/dnt-editor"
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/dnt-editor"
mkdir "$dir/tables" "$dir/其他 表格" "$dir/runtime"
chmod 700 "$dir/runtime"
# Name (text) and HP (integer): one record, 7 "x" 100.
table() { printf '\000\000\000\000\002\000\001\000\000\000\004\000Name\001\002\000HP\003\007\000\000\000\001\000xd\000\000\000\005THEND' >"$1"; }
table "$dir/tables/listed.dnt"
table "$dir/其他 表格/给定的表.dnt"
printf '[友情提示]\n是否提示=是\n' >"$dir/Config.ini"

XDG_DATA_HOME="$dir/data" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" sh "$(dirname "$(realpath "$0")")/xvfb_run.sh" -s "-screen 0 1280x800x24" sh -c '
  dir=$1
  given="$dir/其他 表格/给定的表.dnt"
  "$dir/dnt-editor" "$given" &
  pid=$!
  timeout 20 xdotool search --sync --onlyvisible --name "当前正在编辑的文件为：$given\$" >/dev/null ||
    { echo "FAIL: the table given did not open: $(xdotool search --name "^Tarnel" getwindowname 2>/dev/null)" >&2; kill $pid; exit 1; }
  echo "opened $given"
  kill $pid
  wait $pid 2>/dev/null || true

  # A folder: listed (the first entry opens from the list), not kept.
  "$dir/dnt-editor" "$dir/tables" &
  pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tarnel DNT") || { kill $pid; exit 1; }
  sleep 1
  # The first entry of 列表框1 (client 0,96).
  xdotool mousemove --window "$win" 60 106 click --repeat 2 --delay 80 1
  timeout 10 sh -c "until xdotool getwindowname $win | grep -q \"listed.dnt\\$\"; do sleep 0.2; done" ||
    { echo "FAIL: the folder given was not listed: $(xdotool getwindowname $win)" >&2; kill $pid; exit 1; }
  echo "listed $dir/tables"
  kill $pid
  wait $pid 2>/dev/null || true
' sh "$dir"

if grep -q "路径" "$dir/Config.ini"; then
  echo "FAIL: a folder was written into Config.ini:" >&2
  cat "$dir/Config.ini" >&2
  exit 1
fi
echo "passed"
