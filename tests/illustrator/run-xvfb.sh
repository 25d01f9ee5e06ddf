#!/usr/bin/env bash
# Runs the window tests of the illustrator under a virtual X server of their own; -noreset, since a
# server that resets when its last client leaves refuses the next one for a moment.
# The parameters are the command to run there. Exit code 77 (a skipped test) when no Xvfb is
# installed.
set -u
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
DISPLAY=:$(tr -d '\n' <"$work/display") QUR_XVFB=1 "$@"
