#!/usr/bin/env bash
# Inside the virtual display of scripts/windows/smoke.sh: WORK holds
# program/dnt-editor.exe and tables/smoke.dnt.
set -euo pipefail
work=$1
shot=$2
wine=/usr/lib/wine/wine64
initial="Tarnel DNT 文件解析器 V1.0 - 【Quorla首发/唯一发布地】"
fail() {
  echo "smoke: $*" >&2
  import -window root "$work/failed.png" 2> /dev/null && cp "$work/failed.png" "${shot%.png}-failed.png"
  exit 1
}
# window TITLE-REGEX [SECONDS]: the id of the visible window whose name matches.
window() { timeout "${2:-60}" xdotool search --sync --onlyvisible --name "$1" 2> /dev/null | head -n 1; }
# opened WINDOW PATH WHAT: waits up to 10 s for the title that names the table
# at PATH as the one being edited; fails saying WHAT did not open it.
opened() {
  local want="Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为：$2" title
  for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$1")" = "$want" ] && return 0
    sleep 0.2
  done
  title=$(xdotool getwindowname "$1")
  fail "$3 did not open $2: $title"
}

# First start: no Config.ini.
(cd "$work/program" && "$wine" dnt-editor.exe > /dev/null 2>&1 &)
main=$(window "^Tarnel DNT") || fail "no window"
[ "$(xdotool getwindowname "$main")" = "$initial" ] || fail "title: $(xdotool getwindowname "$main")"
notice=$(window "^友情提示$" 30) || fail "no notice box"
sleep 1
# Real key events (XTEST) to the focused box: Wine may ignore sent ones.
xdotool windowfocus --sync "$notice" 2> /dev/null || true
# On Windows, Ctrl+C copies a message box's title, text and buttons: the
# button speaks Chinese when Qt's translations are built in.
xdotool key ctrl+c
sleep 1
box=$(timeout 10 xclip -o -selection clipboard 2> /dev/null | tr -d '\r') || true
grep -q "^确定 *$" <<< "$box" || fail "the notice box's button is not 确定: $box"
echo "smoke: the notice box's button reads $(grep -o '^确定' <<< "$box")"
xdotool key Return
for _ in $(seq 50); do
  grep -q "是否提示=是" "$work/program/Config.ini" 2> /dev/null && break
  sleep 0.2
done
grep -q "是否提示=是" "$work/program/Config.ini" || fail "Config.ini not written after the notice"
/usr/lib/wine/wineserver -k
sleep 1

# Second start: the table folder configured, in Windows' own spelling.
folder="Z:$(echo "$work/tables" | tr / '\\')\\"
printf '[友情提示]\r\n是否提示=是\r\n[DNT文件路径]\r\n路径=%s\r\n' "$folder" > "$work/program/Config.ini"
# The window's geometry, as tests/xvfb_window_manager.sh reads it on Linux.
dump=$work/geometry
(cd "$work/program" && DNT_GEOMETRY_DUMP="Z:$(echo "$dump" | tr / '\\')" "$wine" dnt-editor.exe > /dev/null 2>&1 &)
main=$(window "^Tarnel DNT") || fail "no window at the second start"
sleep 3
if window "^友情提示$" 1 > /dev/null; then fail "the notice showed twice"; fi
# The first entry of the file list (client 0,96, 176 wide) is smoke.dnt.
xdotool mousemove --window "$main" 60 106 click --repeat 2 --delay 80 1
opened "$main" "${folder}smoke.dnt" "the list"
sleep 1
import -window root "$shot"

# The minimum size follows the Linux build's rule: K_保存到文件 and 标签4's
# whole note beside it, and room for five rows in the grid, yet below the
# designed 1149x572 (the fonts decide the figures).
read -r _ _ _ min_w min_h < <(grep "^minimum " "$dump") || fail "no geometry dump"
echo "smoke: minimum outer size ${min_w}x${min_h}"
[ "$min_w" -ge 974 ] && [ "$min_w" -lt 1149 ] && [ "$min_h" -gt 231 ] && [ "$min_h" -lt 572 ] ||
  fail "a minimum size of ${min_w}x${min_h}"
# The toolbar's frame line stays out of the 读取进度 row.
sh "$(dirname "$0")/../../tests/reading_row_clear.sh" "$shot" "$dump" || fail "the 读取进度 row is not clear"
/usr/lib/wine/wineserver -k
sleep 1

# Third start: a table given on the command line, as a drop on the program's
# icon or "Open with" gives it, in a Chinese folder (the path reaches the
# program through GetCommandLineW; Wine reads its own arguments by the locale).
mkdir -p "$work/其他 表格"
cp "$work/tables/smoke.dnt" "$work/其他 表格/给定的表.dnt"
given="Z:$(echo "$work/其他 表格/给定的表.dnt" | tr / '\\')"
(cd "$work/program" && LC_ALL=C.UTF-8 "$wine" dnt-editor.exe "$given" > /dev/null 2>&1 &)
main=$(window "^Tarnel DNT") || fail "no window at the third start"
opened "$main" "$given" "the command line"
echo "smoke: opened $given from the command line"

# Whether Wine holds that minimum when a window manager shrinks the window:
# reported, not checked (Wine may not pass it on to the X window manager).
if command -v openbox > /dev/null; then
  openbox > /dev/null 2>&1 &
  wm=$!
  sleep 2
  xdotool windowsize "$main" 600 300 2> /dev/null || true
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main")"
  echo "smoke: shrunk to 600x300 under openbox, the window is ${WIDTH}x${HEIGHT}"
  kill "$wm" 2> /dev/null || true
fi
