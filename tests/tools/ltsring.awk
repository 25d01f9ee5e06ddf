# Writes an LTS of n states in a ring for the matcher's test (awk -v n=N [-v back=1] -f ltsring.awk).
# Each state has an a-arc to the next and a b-arc to the one after; with back=1 the states are
# numbered backwards.
BEGIN {
  printf "LTS |B|\r\nROOT |%d|\r\nNODE_COUNT |%d|\r\nARC_COUNT |%d|\r\nSYMBOL_COUNT |3|\r\nEND_HEADER\r\n", num(1), n, 2 * n
  printf "SYMBOLS\r\n0 i\r\n1 a\r\n2 b\r\nEND_SYMBOLS\r\nARCS\r\n"
  for (s = 1; s <= n; s++) {
    printf "%d %d 1\r\n", num(s), num(s % n + 1)
    printf "%d %d 2\r\n", num(s), num((s + 1) % n + 1)
  }
  printf "END_ARCS\r\nNODES\r\nEND_NODES\r\nEND_LTS\r\n"
}
function num(s) { return back ? n + 1 - s : s }
