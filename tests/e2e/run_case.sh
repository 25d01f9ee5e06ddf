#!/usr/bin/env bash
# Runs one end-to-end case: tests/e2e/<program>/<behaviour>/ holds
#   cmd               the command line, run by bash in a scratch copy of the case folder
#   stdin             (optional) what the program reads from standard input
#   expected/stdout   the expected standard output
#   expected/exit     the expected exit code
#   expected/<file>   every file the program must write, compared byte for byte
#   flavour           (optional) "console" or "windows": the one build flavour the case is for;
#                     a case without it runs in both (read by tests/CMakeLists.txt)
# Only the figures that vary between runs are masked in standard output: the number after
# "Memory available: " and the seconds of "Total time used for processing = ".
set -u
case_dir=$1
bin_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$case_dir"/. "$scratch"/
rm -rf "$scratch/expected"

mask() {
  sed -E -e 's/(Memory available: )[0-9]+/\1#/g' \
         -e 's/(Total time used for processing = ) *-?[0-9.]+/\1#/g' "$1"
}

cd "$scratch"
input=/dev/null
[ -f stdin ] && input=stdin
PATH="$bin_dir:$PATH" bash ./cmd <"$input" >"$scratch/.stdout" 2>"$scratch/.stderr"
code=$?

fail=0
want_code=$(tr -d ' \r\n' <"$case_dir/expected/exit")
if [ "$code" != "$want_code" ]; then
  echo "exit code: got $code, want $want_code"
  fail=1
fi
if ! diff -u <(mask "$case_dir/expected/stdout") <(mask "$scratch/.stdout"); then
  echo "standard output differs (want first, got second)"
  fail=1
fi
if [ -s "$scratch/.stderr" ]; then
  echo "standard error must stay empty, got:"
  cat "$scratch/.stderr"
  fail=1
fi
for want in "$case_dir"/expected/*; do
  name=$(basename "$want")
  case $name in stdout|exit) continue ;; esac
  if [ ! -f "$scratch/$name" ]; then
    echo "missing output file $name"
    fail=1
  elif ! cmp -s "$want" "$scratch/$name"; then
    echo "output file $name differs:"
    diff -u <(cat -A "$want") <(cat -A "$scratch/$name") | head -40
    fail=1
  fi
done
exit $fail
