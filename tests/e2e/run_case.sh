#!/usr/bin/env bash
# Runs one end-to-end case: tests/e2e/<program>/<behaviour>/ holds
#   cmd               the command line, run by bash in a scratch copy of the case folder
#   stdin             (optional) what the program reads from standard input
#   expected/stdout   the expected standard output
#   expected/exit     the expected exit code
#   expected/<file>   every file the program must write, compared byte for byte
#   flavour           (optional) "console" or "windows": the one build flavour the case is for;
#                     a case without it runs in both (read by tests/CMakeLists.txt)
# Only what varies between runs is masked, here and nowhere else, so `cmd` is just the command and
# an expected file holds "#" where such a figure stands:
#   standard output  free memory ("Memory available: #", "memvail = #", "# memory available"), the
#                    seconds of "Total time used for processing = #", the path of the scratch copy
#                    (as "."), and the total of the memory statistics ("total size = #"); their
#                    lines per record kind are left out on both sides, as their counts follow how
#                    the generator allocates, which the statistics' unit test pins
#   written files    the date and time that a generator puts in front of its command line in
#                    HISTORY (none in the Windows flavour), in a file whose expected copy holds
#                    "#" in their place
# The case's own files are the only ones in its scratch copy: the harness keeps what the command
# prints beside it.
set -u
case_dir=$1
bin_dir=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scratch=$work/case
mkdir "$scratch"
cp -r "$case_dir"/. "$scratch"/
rm -rf "$scratch/expected"

mask() {
  local here
  here=$(printf '%s' "$scratch" | sed 's/[][\\.*^$|+?(){}]/\\&/g')
  sed -E -e 's/(Memory available: )[0-9]+/\1#/g' \
         -e 's/(Total time used for processing = ) *-?[0-9.]+/\1#/g' \
         -e 's/^(memvail = )[0-9]+$/\1#/' -e 's/^ *[0-9]+( memory available)$/#\1/' \
         -e "s|$here|.|g" \
         -e '/^[0-9]+ .*s, accumulated size [0-9]+$/d' -e 's/^(total size = )[0-9]+$/\1#/' "$1"
}

mask_file() {  # the expected file, the written one
  if grep -qaE '^HISTORY +\|# ' "$1"; then
    sed -E 's/^(HISTORY +\|)([0-9]+-[0-9]{2}-[0-9]{2} +[0-9]+:[0-9]{2}:[0-9]{2})? /\1# /' "$2"
  else
    cat "$2"
  fi
}

cd "$scratch"
input=/dev/null
[ -f stdin ] && input=stdin
PATH="$bin_dir:$PATH" bash ./cmd <"$input" >"$work/stdout" 2>"$work/stderr"
code=$?

fail=0
want_code=$(tr -d ' \r\n' <"$case_dir/expected/exit")
if [ "$code" != "$want_code" ]; then
  echo "exit code: got $code, want $want_code"
  fail=1
fi
if ! diff -u <(mask "$case_dir/expected/stdout") <(mask "$work/stdout"); then
  echo "standard output differs (want first, got second)"
  fail=1
fi
if [ -s "$work/stderr" ]; then
  echo "standard error must stay empty, got:"
  cat "$work/stderr"
  fail=1
fi
for want in "$case_dir"/expected/*; do
  name=$(basename "$want")
  case $name in stdout|exit) continue ;; esac
  if [ ! -f "$scratch/$name" ]; then
    echo "missing output file $name"
    fail=1
  elif ! cmp -s "$want" <(mask_file "$want" "$scratch/$name"); then
    echo "output file $name differs:"
    diff -u <(cat -A "$want") <(mask_file "$want" "$scratch/$name" | cat -A) | head -40
    fail=1
  fi
done
exit $fail
