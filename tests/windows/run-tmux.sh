#!/usr/bin/env bash
# Edits a command line on a real terminal: tmux runs the simulator in a pane, types into it,
# reads the screen back and checks that the terminal has its line editing and echo again after
# the program. Exit code 77 (skipped) when tmux is not there.
#   run-tmux.sh <bin folder> <case folder: spec.lot, expected screen>
set -u
bin_dir=$1
case_dir=$2
command -v tmux >/dev/null || exit 77
server=qur-tmux-$$
scratch=$(mktemp -d)
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
cp "$case_dir/spec.lot" "$scratch/"
cd "$scratch"
# The simulator looks for a server on the user's one endpoint: no other test run serves there meanwhile.
exec 9>"${TMPDIR:-/tmp}/qur-dde-$(id -u).lock" && flock 9

tmux -L "$server" -f /dev/null new-session -d -x 100 -y 40 \
  "'$bin_dir/qursim' spec.lot; stty -a >stty.txt; touch done; sleep 60"

screen() { tmux -L "$server" capture-pane -p | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
wait_for() {  # a grep pattern of the screen, or a file
  for _ in $(seq 200); do
    if [ "${2:-}" = file ]; then [ -f "$1" ] && return 0
    elif screen | grep -q -- "$1"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for $1; the screen:"
  screen
  exit 1
}

wait_for '^>_$'
tmux -L "$server" send-keys 'HELQ' BSpace 'P'
wait_for '^>HELP_$'
tmux -L "$server" send-keys Enter
wait_for 'SHOW-STAT'
tmux -L "$server" send-keys 'quit' Enter
wait_for done file

fail=0
if ! diff -u "$case_dir/screen" <(screen); then
  echo "the screen differs (want first, got second)"
  fail=1
fi
for mode in icanon echo isig; do
  if ! grep -qw -- "$mode" stty.txt || grep -qw -- "-$mode" stty.txt; then
    echo "the terminal was left without $mode"
    fail=1
  fi
done
exit $fail
