#!/usr/bin/env bash
# The Windows editor under Wine on a virtual X display, as a user meets it:
#   first start (no Config.ini): the window with its initial title, the notice
#   box once with its button in Chinese (确定), Config.ini written;
#   second start with a table folder: no notice, the table opened from the
#   list shows its cells (the title names it), a screenshot kept; the window's
#   minimum size is the Linux build's (in its geometry dump), and the
#   读取进度 row is clear of the toolbar's line;
#   third start with a table in a Chinese folder given on the command line
#   (a drop on dnt-editor.exe, "Open with"): the table opens.
#
# Usage: scripts/windows/smoke.sh DNT-EDITOR.EXE SCREENSHOT.PNG
set -euo pipefail
exe=$(realpath "$1")
shot=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT

export WINEPREFIX=$work/wineprefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
mkdir -p "$work/program" "$work/tables"
cp "$exe" "$work/program/dnt-editor.exe"
# A small table: 名称 (text) and HP (integer), records 龙 100 and 甲 200.
printf '\0\0\0\0\x02\0\x02\0\0\0\x04\0\xC3\xFB\xB3\xC6\x01\x02\0HP\x03''\x01\0\0\0\x02\0\xC1\xFA\x64\0\0\0''\x02\0\0\0\x02\0\xBC\xD7\xC8\0\0\0\x05THEND' \
  > "$work/tables/smoke.dnt"
# Makes the prefix. Its wineserver and desktop must be gone before the
# display exists, or the programs started on it find no display driver.
/usr/lib/wine/wine64 cmd /c exit 0 > /dev/null 2>&1 || true
/usr/lib/wine/wineserver -k 2> /dev/null || true
/usr/lib/wine/wineserver -w

xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/smoke-display.sh" "$work" "$shot"

sd=$(identify -format '%[fx:standard_deviation]' "$shot")
awk -v sd="$sd" 'BEGIN { exit !(sd > 0.05) }' || { echo "smoke: blank screenshot ($sd)" >&2; exit 1; }
echo "smoke: passed; screenshot $shot (standard deviation $sd)"
