#!/usr/bin/env bash
# Checks that the layers only point down and that only the window's adapter
# knows Qt. Each room of the program has a floor; a file may include headers
# of its own room and of lower floors, never of a room beside it or above:
#
#   platform 0 < sheet 1 < tablefile 2 < table 3 < journal 3.5 < modify 4
#     < view 5, exchange 5 (beside each other) < search 6 < app 7
#     < app/qt 8, tools 8
#
# Only app/qt/ includes Qt (and the tests and benchmarks of the window).
# Prints each include that breaks a rule; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files 'platform/*' 'sheet/*' 'tablefile/*' 'table/*' 'journal/*' 'modify/*' 'view/*' 'exchange/*' 'search/*' 'app/*' 'tools/*' |
  grep -E '\.(h|cpp)$' |
  xargs grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
  awk '
    BEGIN {
      floor["platform"] = 0; floor["sheet"] = 1; floor["tablefile"] = 2; floor["table"] = 3
      floor["journal"] = 3.5
      floor["modify"] = 4; floor["view"] = 5; floor["exchange"] = 5; floor["search"] = 6
      floor["app"] = 7; floor["app/qt"] = 8; floor["tools"] = 8
    }
    # The room of a path: its first folder, app/qt apart.
    function room(path) {
      if (path ~ /^app\/qt\//) return "app/qt"
      if (path !~ /\//) return ""
      sub(/\/.*/, "", path)
      return path
    }
    {
      file = $0; sub(/:.*/, "", file)
      line = substr($0, length(file) + 2)
      from = room(file)
      if (!(from in floor)) next
      if (line ~ /include[[:space:]]*</) {
        if (line ~ /<Q/ && from != "app/qt") { print file ": includes Qt outside app/qt/"; bad = 1 }
        next
      }
      header = line; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
      to = room(header)
      if (to == from) next
      if (!(to in floor)) { print file ": includes " header ", of no room of the program"; bad = 1 }
      else if (floor[to] >= floor[from]) { print file ": includes " header " (" to " is not below " from ")"; bad = 1 }
    }
    END {
      if (bad) { print "check-includes: layers must only point down" > "/dev/stderr"; exit 1 }
      print "check-includes: every layer points down; only app/qt/ knows Qt"
    }'
