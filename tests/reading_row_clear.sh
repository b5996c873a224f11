#!/bin/sh
# Checks a screenshot of the window: the 读取进度 row, which the form lays
# over the toolbar's band, is clear of the toolbar's frame line. The row runs
# from 透明标签1 at client 384,80 to K_匹配数据名称's right edge at 840, 16
# high; 分组框1 ends at 80 and the grid starts at 96. Its band right of 840,
# a little in from every edge, must hold one colour: the window's own.
#
# Usage: tests/reading_row_clear.sh SCREENSHOT.png GEOMETRY-DUMP
# (the dump the program writes when DNT_GEOMETRY_DUMP names a file; its
# "client" line places the client area on the screen).
set -eu
shot=$1
dump=$2
client=$(awk '$1 == "client" { print $2, $3, $4 }' "$dump")
[ -n "$client" ] || { echo "no client line in $dump" >&2; exit 1; }
set -- $client
band="$(($3 - 846 - 12))x14+$(($1 + 846))+$(($2 + 81))"
colours=$(convert "$shot" -crop "$band" +repage -format '%k' info:)
echo "the 读取进度 row's band right of its controls ($band): $colours colour(s)"
[ "$colours" -eq 1 ] || { echo "a line runs through the 读取进度 row" >&2; exit 1; }
