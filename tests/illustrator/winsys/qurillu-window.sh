#!/usr/bin/env bash
# The Windows form of qurillu on a two-state LTS, under the virtual X server: its window has the
# picture window's class and the application's title, shows the grey nodes and the orange arc and
# legend on white, and closing it ends the program with exit code 0, as does its destruction by
# another program.
set -u
bin=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$data/two.lts" . || exit 1
"$bin/qurillu" two.lts </dev/null >qurillu.out &
program=$!
if ! "$bin/xwintool" shot "QURILLUS for Windows" shot.ppm >class.txt; then
  echo "no screenshot of the window"
  kill $program
  exit 1
fi
wait $program
code=$?
fail=0
[ "$code" = 0 ] || { echo "exit code: got $code, want 0"; fail=1; }
[ "$(cat class.txt)" = KEPWindow ] || { echo "class: got $(cat class.txt), want KEPWindow"; fail=1; }
# Colour 7 of the table for nodes, colour 9 for the first label, white around them.
diff <(printf '828282\nFF860D\nFFFFFF\n') <("$bin/xwintool" colours shot.ppm) || fail=1
# The legend line "a: 1" ends at x 515 and is centred on y 8.
diff <(printf 'FF860D\nFFFFFF\n') <("$bin/xwintool" colours shot.ppm 400 0 516 20) || fail=1
diff <(printf 'FFFFFF\n') <("$bin/xwintool" colours shot.ppm 517 0 600 20) || fail=1
"$bin/qurillu" two.lts </dev/null >destroyed.out 2>&1 &
program=$!
"$bin/xwintool" destroy "QURILLUS for Windows" || { echo "no window to destroy"; fail=1; }
wait $program
code=$?
[ "$code" = 0 ] || { echo "exit code after the window was destroyed: got $code, want 0"; cat destroyed.out; fail=1; }
diff <(grep -v '^Memory available' qurillu.out) <(grep -v '^Memory available' destroyed.out) || fail=1
exit $fail
