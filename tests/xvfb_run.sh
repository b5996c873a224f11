#!/bin/sh
# xvfb-run on an X display number of its own: xvfb-run ARGS...
#
# xvfb-run -a takes the first number that has no lock file, so two started
# at once (ctest -j, or the tests of two builds) can take the same one; one
# program then talks to the other's server, which goes away under it. Here
# a number is claimed by making a directory, which only one process can do,
# and claims left by a process that is gone are taken over.
claims=${TMPDIR:-/tmp}
n=$((200 + $$ % 700))
tries=0
while :; do
  claim=$claims/dnt-xvfb-$n
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    if mkdir "$claim" 2>/dev/null; then
      echo $$ > "$claim/pid"
      break
    fi
    owner=$(cat "$claim/pid" 2>/dev/null)
    if [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; then
      rm -rf "$claim"  # its process is gone; the next try may claim it
      continue
    fi
  fi
  n=$((n + 1))
  [ $n -lt 900 ] || n=200
  tries=$((tries + 1))
  if [ $tries -gt 700 ]; then
    echo "xvfb_run.sh: no free X display number" >&2
    exit 1
  fi
done
status=0
xvfb-run -n "$n" "$@" || status=$?
rm -rf "$claim"
exit $status
