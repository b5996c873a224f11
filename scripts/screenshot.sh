#!/usr/bin/env bash
# Retakes the README's pictures: the real program under Xvfb with a window
# manager (openbox), the window's frame and all. docs/screenshot.png: a table
# of 60 items opened from the list, its _Price column multiplied by 1.5 (the
# changed cells red). docs/screenshot-view.png: then sorted by _Price
# descending and filtered to prices over 3000 through the header's menu, with
# the find bar open on "+2". docs/screenshot-dialog.png: then the export
# dialog (Ctrl+E) over a folder holding two earlier workbooks and a
# subfolder. Needs a built program and dnt tool (scripts/run.sh or
# scripts/test.sh builds them).
#
# Usage: scripts/screenshot.sh [build-dir] [out.png] [out-view.png] [out-dialog.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshot.png}
view=${3:-docs/screenshot-view.png}
dialog=${4:-docs/screenshot-dialog.png}
exe="$build/bin/dnt-editor"
dnt_tool="$build/bin/dnt"
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }
[ -x "$dnt_tool" ] || { echo "no dnt tool at $dnt_tool" >&2; exit 1; }
for tool in xvfb-run openbox xdotool import perl; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)" >&2; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/dnt-editor"
mkdir "$dir/tables" "$dir/home"
mkdir -m 700 "$dir/runtime"
printf '[DNT文件路径]\n路径=%s\n[友情提示]\n是否提示=是\n' "$dir/tables" >"$dir/Config.ini"

# itemtable.dnt: _NameID, _Name, _Level, _Price, _Weight, _Desc; GBK texts.
perl -e '
  my @names = ("\xCC\xFA\xBD\xA3", "\xBE\xAB\xB8\xD6\xB3\xA4\xBD\xA3", "\xC1\xFA\xD6\xAE\xD1\xC0",
               "\xD6\xCE\xC1\xC6\xD2\xA9\xCB\xAE", "\xC4\xA7\xC1\xA6\xD2\xA9\xCB\xAE", "\xC6\xA4\xBC\xD7",
               "\xCB\xF8\xD7\xD3\xBC\xD7", "\xC6\xEF\xCA\xBF\xB6\xDC", "\xBB\xF0\xD1\xE6\xB7\xA8\xD5\xC8",
               "\xB1\xF9\xCB\xAA\xB7\xA8\xD5\xC8");  # 铁剑 精钢长剑 龙之牙 治疗药水 魔力药水 皮甲 锁子甲 骑士盾 火焰法杖 冰霜法杖
  my @descs = ("\xC6\xD5\xCD\xA8\xCE\xE4\xC6\xF7", "\xCF\xA1\xD3\xD0\xCE\xE4\xC6\xF7", "\xB4\xAB\xCB\xB5\xCE\xE4\xC6\xF7",
               "\xBB\xD6\xB8\xB4\xC9\xFA\xC3\xFC", "\xBB\xD6\xB8\xB4\xC4\xA7\xC1\xA6", "\xC7\xE1\xD0\xCD\xBB\xA4\xBC\xD7",
               "\xD6\xD8\xD0\xCD\xBB\xA4\xBC\xD7", "\xB7\xC0\xD3\xF9\xD7\xB0\xB1\xB8", "\xBB\xF0\xCF\xB5\xB7\xA8\xC6\xF7",
               "\xB1\xF9\xCF\xB5\xB7\xA8\xC6\xF7");  # 普通武器 稀有武器 传说武器 恢复生命 恢复魔力 轻型护甲 重型护甲 防御装备 火系法器 冰系法器
  my @fields = (["_NameID", 3], ["_Name", 1], ["_Level", 3], ["_Price", 5], ["_Weight", 4], ["_Desc", 1]);
  my $rows = 60;
  my $b = pack("L< S< l<", 0, scalar @fields, $rows);
  $b .= pack("S<", length $_->[0]) . $_->[0] . pack("C", $_->[1]) for @fields;
  srand(20160401);
  for my $r (0 .. $rows - 1) {
    my $name = $names[$r % 10] . ($r >= 10 ? "+" . int($r / 10) : "");
    my $price = int(100 + rand(5000)) + int(rand(100)) / 100;
    $b .= pack("l< l<", 1000 + $r, 20000 + $r);
    $b .= pack("S<", length $name) . $name . pack("l<", $r + 1);
    $b .= pack("f< f<", $price, int(10 + rand(300)) / 10);
    $b .= pack("S<", length $descs[$r % 10]) . $descs[$r % 10];
  }
  print $b . "\x05THEND";
' >"$dir/tables/itemtable.dnt"
: >"$dir/tables/skilltable.dnt"
# What the export dialog lists: earlier workbooks of the table and a folder.
mkdir "$dir/tables/备份"
"$dnt_tool" export "$dir/tables/itemtable.dnt" "$dir/tables/itemtable.xlsx" >/dev/null
"$dnt_tool" export "$dir/tables/itemtable.dnt" "$dir/tables/itemtable_0401.xlsx" >/dev/null
touch -d "2016-04-01 09:30" "$dir/tables/itemtable_0401.xlsx" "$dir/tables/备份"

HOME="$dir/home" XDG_DATA_HOME="$dir/home/data" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  dir=$1 out=$2 view=$3 dialog=$4
  dump="$dir/geometry"
  openbox --sm-disable >/dev/null 2>&1 &
  until wmctrl -m >/dev/null 2>&1; do sleep 0.1; done
  DNT_GEOMETRY_DUMP=$dump "$dir/dnt-editor" &
  pid=$!
  xdotool search --sync --onlyvisible --name "Tarnel DNT" >/dev/null
  until [ -f "$dump" ] && grep -q "^outer 50 50 1149 572$" "$dump"; do sleep 0.1; done
  sleep 0.5
  at() { awk -v n="$1" "\$1 == n { print \$2, \$3 }" "$dump"; }
  read -r cx cy < <(at client)
  read -r gx gy < <(at 分组框2)
  # Double-click the first table in the list, then pick _Price, "*" and 1.5;
  # Enter in the coefficient runs the modification.
  xdotool mousemove $((cx + 40)) $((cy + 104)) click --repeat 2 --delay 80 1
  sleep 1
  xdotool mousemove $((cx + gx + 150)) $((cy + gy + 26)) click 1
  sleep 0.3
  xdotool key Down Down Down Return
  xdotool mousemove $((cx + gx + 430)) $((cy + gy + 26)) click 1
  sleep 0.3
  xdotool key Down Down Return
  xdotool mousemove $((cx + gx + 520)) $((cy + gy + 26)) click 1
  xdotool type 1.5
  xdotool key Return
  xdotool mousemove 1270 790
  sleep 1
  read -r ox oy ow oh < <(awk "\$1 == \"outer\" { print \$2, \$3, \$4, \$5 }" "$dump")
  import -window root -crop "${ow}x${oh}+${ox}+${oy}" +repage "$out"

  # The _Price header: right of the row header and the columns before it
  # (_RowID 60, _NameID 69, _Name 49, _Level 59 pixels wide).
  read -r hx hy < <(at 高级表格1)
  px=$((cx + hx + 2 + 60 + 60 + 69 + 49 + 59 + 29)) py=$((cy + hy + 12))
  # Sort descending (D), then filter (F): 大于 3000 in the dialog.
  xdotool mousemove $px $py click 3
  sleep 0.5
  xdotool key d
  sleep 1

  xdotool mousemove $px $py click 3
  sleep 0.5
  xdotool key f
  sleep 0.5
  xdotool key shift+Tab Down Tab
  xdotool type 3000
  xdotool key Return
  sleep 1
  # A cell of _Name, then the find bar on "+2".
  xdotool mousemove $((px - 120)) $((py + 40)) click 1
  xdotool key ctrl+f
  xdotool type +2
  xdotool key Return
  xdotool mousemove 1270 790
  sleep 1
  import -window root -crop "${ow}x${oh}+${ox}+${oy}" +repage "$view"

  # Esc closes the find bar; Ctrl+E opens the export dialog. Its frame is
  # the parent openbox gives it.
  xdotool key Escape
  sleep 0.3
  xdotool key ctrl+e
  win=$(xdotool search --sync --onlyvisible --name "^导出\$" | head -n 1)
  sleep 1.5
  import -frame -window "$win" +repage "$dialog"
  xdotool key Escape
  sleep 0.3
  kill $pid
' bash "$dir" "$(realpath "$out")" "$(realpath "$view")" "$(realpath "$dialog")"
echo "wrote $out, $view and $dialog"
