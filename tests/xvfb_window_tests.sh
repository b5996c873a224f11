#!/bin/sh
# Window tests whose subject is the focus or the window's geometry, run on a
# virtual X display under a window manager (openbox), where the focus, the
# window's activation, its frame and its place pass as on a desktop;
# offscreen, Qt only imitates them. The find bar's tests: Esc hands the focus
# back without moving the current cell, and the found cell stays marked while
# the bar has the focus. The window's session: its size and place come back
# at the next start, frame included.
#
# Usage: tests/xvfb_window_tests.sh [build-dir] [gtest-filter]
# A missing tool fails the test: it proves nothing without them.
set -eu

if [ "${1:-}" = "--inside" ]; then
  dir=$2 exe=$3 filter=$4
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  wm=$!
  tries=0
  until wmctrl -m >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -le 150 ] || { echo "the window manager did not start" >&2; kill "$wm"; exit 1; }
    sleep 0.1
  done
  status=0
  "$exe" --gtest_filter="$filter" --gtest_brief=1 || status=$?
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  exit "$status"
fi

build=${1:-build}
filter=${2:-FindBar.*}
exe="$build/bin/gui_tests"
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }
for tool in xvfb-run openbox wmctrl; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)" >&2; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime" "$dir/home"
# openbox keeps its settings under HOME. (The tests keep the window's data
# folder in a temporary one: gui_main.cpp.)
HOME="$dir/home" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" \
  sh "$(dirname "$(realpath "$0")")/xvfb_run.sh" -s "-screen 0 1280x800x24" sh "$0" --inside "$dir" "$(realpath "$exe")" "$filter"
