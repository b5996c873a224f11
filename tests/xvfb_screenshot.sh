#!/bin/sh
# Starts the real program on a virtual X display, takes a screenshot of the
# screen and checks that the window was drawn (the picture is not one flat
# colour, and the window really appeared), and that the 读取进度 row, which
# lies over the toolbar's band, is clear of the toolbar's frame line: right of
# its controls the row's band is the window's plain background.
#
# Usage: tests/xvfb_screenshot.sh [build-dir] [screenshot.png]
# The program reads Config.ini from its own directory, so it runs from a copy
# in a temporary directory set up with a table folder and the notice seen.
set -eu

build=${1:-build}
out=${2:-}
exe="$build/bin/dnt-editor"
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }
for tool in xvfb-run xdotool import identify convert awk; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/dnt-editor"
mkdir "$dir/tables"
for name in itemtable.dnt skilltable.dnt monstertable.dnt; do : >"$dir/tables/$name"; done
printf '[DNT文件路径]\n路径=%s\n[友情提示]\n是否提示=是\n' "$dir/tables" >"$dir/Config.ini"
mkdir -m 700 "$dir/runtime"
[ -n "$out" ] || out="$dir/screenshot.png"

# Inside the virtual display: start, wait until the window is mapped and idle,
# take the screenshot, then end the program the way a user would.
# A data folder of its own: the window opens where it is designed to.
XDG_DATA_HOME="$dir/data" DNT_GEOMETRY_DUMP="$dir/geometry" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" sh "$(dirname "$(realpath "$0")")/xvfb_run.sh" -s "-screen 0 1280x800x24" sh -c '
  "$1/dnt-editor" &
  pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "Tarnel DNT") || { kill $pid; exit 3; }
  sleep 1
  import -window root "$2"
  kill $pid
  wait $pid 2>/dev/null || true
' sh "$dir" "$out"

sd=$(identify -format '%[fx:standard_deviation]' "$out")
echo "screenshot $out: standard deviation $sd"
awk -v sd="$sd" 'BEGIN { exit !(sd > 0) }' || { echo "blank screenshot" >&2; exit 1; }

sh "$(dirname "$0")/reading_row_clear.sh" "$out" "$dir/geometry"
