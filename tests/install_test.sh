#!/bin/sh
# The install for one user, into a temporary home: cmake --install puts the
# editor in its own folder, a launcher and dnt on the PATH, a desktop entry
# that desktop-file-validate accepts, an icon and a MIME type for *.dnt; the
# launcher started with a table (as a file manager's "open with" starts it)
# opens it on a virtual display, and its Config.ini goes into the program's
# own folder.
#
# Usage: tests/install_test.sh [build-dir]
set -eu

build=$(realpath "${1:-build}")
for tool in desktop-file-validate xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
prefix="$home/.local"
fail() { echo "FAIL: $*" >&2; exit 1; }

HOME=$home cmake --install "$build" --prefix "$prefix" >"$home/install.log" || { cat "$home/install.log" >&2; exit 1; }

[ -x "$prefix/share/dnt-editor/dnt-editor" ] || fail "no program in its own folder"
[ "$(readlink -f "$prefix/bin/dnt-editor")" = "$(readlink -f "$prefix/share/dnt-editor/dnt-editor")" ] ||
  fail "the launcher does not lead to the program"
[ -x "$prefix/bin/dnt" ] || fail "no dnt on the PATH"
entry="$prefix/share/applications/dnt-editor.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
grep -qx "Exec=$prefix/bin/dnt-editor %f" "$entry" || fail "Exec: $(grep '^Exec' "$entry")"
grep -q "^Name\[zh_CN\]=DNT 表格编辑器$" "$entry" || fail "no Chinese name"
grep -qx "MimeType=application/x-dnt-table;" "$entry" || fail "no MIME type in the entry"
[ -f "$prefix/share/icons/hicolor/scalable/apps/dnt-editor.svg" ] || fail "no icon"
[ -f "$prefix/share/mime/packages/dnt-editor.xml" ] || fail "no MIME package"
if command -v update-mime-database >/dev/null; then
  grep -q "application/x-dnt-table:\*\.dnt" "$prefix/share/mime/globs2" || fail "*.dnt not in the MIME database"
fi

mkdir "$home/tables" "$home/runtime"
chmod 700 "$home/runtime"
printf '\000\000\000\000\001\000\001\000\000\000\002\000HP\003\007\000\000\000d\000\000\000\005THEND' >"$home/tables/item.dnt"
"$prefix/bin/dnt" info "$home/tables/item.dnt" | grep -q "item.dnt$" || fail "dnt from the PATH"

# Started through the launcher as the desktop entry starts it (%f: the file).
HOME=$home XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$home/runtime" sh "$(dirname "$(realpath "$0")")/xvfb_run.sh" -s "-screen 0 1280x800x24" sh -c '
  "$1/bin/dnt-editor" "$2" &
  pid=$!
  # The one-time notice first, then the table.
  notice=$(timeout 20 xdotool search --sync --onlyvisible --name "^友情提示$") || { kill $pid; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$notice" 2>/dev/null || true
  xdotool key Return
  timeout 20 xdotool search --sync --onlyvisible --name "当前正在编辑的文件为：$2\$" >/dev/null ||
    { echo "FAIL: the launcher did not open $2" >&2; kill $pid; exit 1; }
  kill $pid
  wait $pid 2>/dev/null || true
' sh "$prefix" "$home/tables/item.dnt" || fail "the installed editor under Xvfb"
[ -f "$prefix/share/dnt-editor/Config.ini" ] || fail "Config.ini is not in the program's folder"
echo "passed: installed into $prefix"
