#!/bin/sh
# The real program on a virtual X display with a window manager (openbox): it
# opens at its designed outer geometry, follows a resize, a maximise and a
# restore with the layout formulas, stops at its minimum size, and keeps
# K_修改, K_保存到文件, 标签4 and the five status panes whole throughout, 标签4's
# note whole in its height and room for five rows in the grid; closed and
# started again, it opens where it was, as large as it was. The
# program reports the geometry of its controls through DNT_GEOMETRY_DUMP.
#
# Usage: tests/xvfb_window_manager.sh [build-dir]
# A missing tool fails the test: it proves nothing without them.
set -eu

if [ "${1:-}" = "--inside" ]; then
  dir=$2
  dump="$dir/geometry"
  failures=0
  fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

  # The value of one field of one line of the dump: field 2..5 = x y w h.
  value() { awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$dump" 2>/dev/null; }
  # Waits up to 15 s for a condition on the dump.
  wait_for() {
    what=$1
    shift
    tries=0
    until "$@"; do
      tries=$((tries + 1))
      if [ "$tries" -gt 150 ]; then
        fail "timed out waiting for $what"
        cat "$dump" >&2 2>/dev/null || true
        return 1
      fi
      sleep 0.1
    done
  }
  outer_is() { [ "$(value outer 4)x$(value outer 5)" = "$1x$2" ]; }
  client_is() { [ "$(value client 4)x$(value client 5)" = "$1x$2" ]; }
  outer_at() { [ "$(value outer 2),$(value outer 3)" = "$1,$2" ]; }

  # The buttons, 标签4 and the panes whole and inside the client area, and the
  # layout formulas applied to the outer size.
  check_whole() {
    stage=$1
    awk -v stage="$stage" '
      { x[$1] = $2; y[$1] = $3; w[$1] = $4; h[$1] = $5 }
      function bad(msg) { print "FAIL: " stage ": " msg > "/dev/stderr"; failed = 1 }
      function inside(n, o) {
        return x[n] >= x[o] && y[n] >= y[o] && x[n] + w[n] <= x[o] + w[o] && y[n] + h[n] <= y[o] + h[o]
      }
      END {
        cw = w["client"]; ch = h["client"]; ow = w["outer"]; oh = h["outer"]
        for (n in x) if (n != "outer" && n != "client" && n != "minimum" && (x[n] < 0 || y[n] < 0 || x[n] + w[n] > cw))
          bad(n " reaches outside the client area " cw "x" ch)
        for (b = 0; b < 2; b++) {
          n = b ? "K_保存到文件" : "K_修改"
          if (w[n] != 80 || h[n] != 56) bad(n " is " w[n] "x" h[n])
          if (!inside(n, "分组框2")) bad(n " is not inside 分组框2")
          if (y[n] + h[n] > y["状态条1"]) bad(n " goes under the status bar")
        }
        if (w["标签4"] < 1 || !inside("标签4", "分组框2")) bad("标签4 is not whole")
        if (h["标签4text"] > h["标签4"]) bad("标签4 needs " h["标签4text"] " pixels for its note at width " w["标签4"] ", has " h["标签4"])
        if (h["gridViewport"] < 5 * h["gridRow"]) bad("the grid has room for " h["gridViewport"] " pixels of rows of " h["gridRow"])
        for (i = 0; i < 5; i++) if (!inside("pane" i, "状态条1")) bad("pane" i " is not whole")
        if (y["状态条1"] + h["状态条1"] != ch) bad("the status bar is not at the bottom")
        if (w["分组框2"] != ow - 193) bad("分组框2 width " w["分组框2"] " for outer width " ow)
        if (y["分组框2"] != oh - 96 - 39) bad("分组框2 top " y["分组框2"] " for outer height " oh)
        if (w["高级表格1"] != ow - 193) bad("高级表格1 width " w["高级表格1"])
        if (w["标签4"] != ow - 973) bad("标签4 width " w["标签4"])
        exit failed
      }' "$dump" || failures=$((failures + 1))
  }

  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  wm=$!
  wait_for "the window manager" sh -c 'wmctrl -m >/dev/null 2>&1' || true
  DNT_GEOMETRY_DUMP=$dump "$dir/dnt-editor" &
  pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "Tarnel DNT" | head -n 1) || win=
  if [ -z "$win" ]; then
    fail "the window did not appear"
  else
    # Opened at the designed outer size and place, frame included.
    wait_for "the designed outer size" outer_is 1149 572 && wait_for "the designed place" outer_at 50 50
    [ "$(value client 4)" -lt 1149 ] || fail "the frame was not taken off: client $(value client 4) wide"
    check_whole "designed size"

    # A resize sticks (it once snapped back to the designed size).
    xdotool windowsize "$win" 1300 700
    wait_for "the client at 1300x700" client_is 1300 700
    sleep 1
    client_is 1300 700 || fail "the window did not keep 1300x700: $(value client 4)x$(value client 5)"
    check_whole "resized to 1300x700"

    # Maximise fills the screen, restore gives the size back.
    wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
    wait_for "maximised" outer_is 1280 800
    sleep 1
    outer_is 1280 800 || fail "maximise did not stick: $(value outer 4)x$(value outer 5)"
    check_whole "maximised"
    wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
    wait_for "restored" client_is 1300 700
    check_whole "restored"

    # Smaller than the minimum: the window manager stops at it.
    xdotool windowsize "$win" 600 200
    min_w=$(value minimum 4)
    min_h=$(value minimum 5)
    wait_for "the minimum size ${min_w}x${min_h}" outer_is "$min_w" "$min_h"
    # Room for 标签4's whole note and five rows, yet below the designed size.
    [ "$min_w" -ge 974 ] && [ "$min_w" -lt 1149 ] || fail "a minimum width of $min_w"
    [ "$min_h" -lt 572 ] || fail "a minimum height of $min_h"
    check_whole "minimum size"

    # Closed as a user closes it and started again: it opens where it was,
    # as large as it was.
    xdotool windowsize "$win" 1200 650
    wait_for "the client at 1200x650" client_is 1200 650
    xdotool windowmove "$win" 30 70
    sleep 1
    before="$(value outer 2) $(value outer 3) $(value outer 4) $(value outer 5)"
    wmctrl -i -c "$win"
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    kill -0 "$pid" 2>/dev/null && fail "the window did not close"
    [ -s "$dir/data/dnt-editor/session.txt" ] || fail "nothing kept in the data folder"
    rm -f "$dump"
    DNT_GEOMETRY_DUMP=$dump "$dir/dnt-editor" &
    pid=$!
    outer_was() { [ "$(value outer 2) $(value outer 3) $(value outer 4) $(value outer 5)" = "$before" ]; }
    wait_for "the place it was closed at ($before)" outer_was
    sleep 1
    outer_was || fail "the place did not stick: $(value outer 2) $(value outer 3) $(value outer 4) $(value outer 5), not $before"
    check_whole "started again"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  [ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
  echo "the window follows the window manager; minimum outer size ${min_w}x${min_h}"
  exit 0
fi

build=${1:-build}
exe="$build/bin/dnt-editor"
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }
for tool in xvfb-run openbox wmctrl xdotool awk timeout; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)" >&2; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/dnt-editor"
mkdir "$dir/tables"
for name in itemtable.dnt skilltable.dnt; do : >"$dir/tables/$name"; done
printf '[DNT文件路径]\n路径=%s\n[友情提示]\n是否提示=是\n' "$dir/tables" >"$dir/Config.ini"
mkdir -m 700 "$dir/runtime" "$dir/home"

# openbox keeps its settings under HOME; the program's own folder holds its
# Config.ini, and a data folder of its own starts it without a remembered place.
HOME="$dir/home" XDG_DATA_HOME="$dir/data" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" \
  sh "$(dirname "$(realpath "$0")")/xvfb_run.sh" -s "-screen 0 1280x800x24" sh "$0" --inside "$dir"
