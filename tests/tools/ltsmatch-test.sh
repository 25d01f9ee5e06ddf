#!/usr/bin/env bash
# The LTS matcher on what it must decide: two large LTSs that differ only in their numbering
# match, one changed label far from the root does not, and a match that needs a first guess taken
# back is still found.
set -u
bin_dir=$1
tools=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
fail=0
check() {  # wanted exit code, wanted line or "", want file, got file
  out=$("$bin_dir/ltsmatch" "$3" "$4")
  code=$?
  if [ "$code" != "$1" ] || [ "$out" != "$2" ]; then
    echo "ltsmatch $3 $4: got exit $code and \"$out\", want exit $1 and \"$2\""
    fail=1
  fi
}

awk -v n=20000 -f "$tools/ltsring.awk" >want.lts
awk -v n=20000 -v back=1 -f "$tools/ltsring.awk" >got.lts
check 0 "" want.lts got.lts
# The last b-arc of the backwards ring (state 1 to state 20000 - 1) becomes an a-arc.
sed '/^1 19999 2\r$/s/ 2\r$/ 1\r/' got.lts >changed.lts
cmp -s got.lts changed.lts && { echo "the changed LTS is unchanged"; fail=1; }
check 1 "the arcs differ beyond a renumbering of states and symbols" want.lts changed.lts

# State 1 has two a-arcs; taking the first a-arc of one for the first of the other is wrong.
printf 'LTS |B|\nROOT |1|\nNODE_COUNT |4|\nARC_COUNT |4|\nSYMBOL_COUNT |4|\nEND_HEADER\nSYMBOLS\n0 i\n1 a\n2 b\n3 c\nEND_SYMBOLS\nARCS\n1 2 1\n1 3 1\n2 4 2\n3 4 3\nEND_ARCS\nEND_LTS\n' >two.lts
printf 'LTS |B|\nROOT |4|\nNODE_COUNT |4|\nARC_COUNT |4|\nSYMBOL_COUNT |4|\nEND_HEADER\nSYMBOLS\n0 i\n1 c\n2 b\n3 a\nEND_SYMBOLS\nARCS\n4 3 3\n4 2 3\n3 1 1\n2 1 2\nEND_ARCS\nEND_LTS\n' >owt.lts
check 0 "" two.lts owt.lts
exit $fail
