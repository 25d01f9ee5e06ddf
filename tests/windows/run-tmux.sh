#!/usr/bin/env bash
# Drives the simulator on a real terminal: tmux runs it in a pane, the case's steps type into it
# and read the screen back, and the terminal must have its line editing and echo again after the
# program. Exit code 77 (skipped) when tmux is not there.
#   run-tmux.sh <bin folder> <case folder>
# The case folder holds `steps`, bash run here with the functions below, and `screen` when the
# whole screen is compared at the end. Every case simulates spec.lot beside its folder.
set -u
bin_dir=$(cd "$1" && pwd) || exit 1
case_dir=$(cd "$2" && pwd) || exit 1
command -v tmux >/dev/null || exit 77
server=qur-tmux-$$
scratch=$(mktemp -d)
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
cp "$case_dir/../spec.lot" "$scratch/"
cd "$scratch"
# The simulator looks for a server on the user's one endpoint: no other test run serves there meanwhile.
exec 9>"${TMPDIR:-/tmp}/qur-dde-$(id -u).lock" && flock 9

# The simulator alone in the pane; after it the terminal's modes go to stty.txt, and the first
# whole line typed ahead of its end to typed.txt.
run_program() {
  tmux -L "$server" -f /dev/null new-session -d -x 100 -y 40 \
    "'$bin_dir/qursim' spec.lot; stty -a >stty.txt; touch done; IFS= read -r line; echo \"\$line\" >typed.txt"
}
# An interactive shell with job control in the pane; the steps start the simulator there.
run_shell() {
  tmux -L "$server" -f /dev/null new-session -d -x 100 -y 40 "env -i PATH=/usr/bin:/bin PS1='$ ' sh -i"
}
keys() { tmux -L "$server" send-keys "$@"; }
screen() { tmux -L "$server" capture-pane -p | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
timed_out() {
  echo "timed out waiting for $1; the screen:"
  screen
  exit 1
}
wait_for() {  # a grep pattern of the screen, or a file
  for _ in $(seq 200); do
    if [ "${2:-}" = file ]; then [ -f "$1" ] && return 0
    elif screen | grep -q -- "$1"; then return 0; fi
    sleep 0.05
  done
  timed_out "$1"
}
wait_in() {  # a file, a grep pattern of its text
  for _ in $(seq 200); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  timed_out "$2 in $1"
}
check_modes() {  # a file with the output of stty -a
  for mode in icanon echo isig; do
    if ! grep -qw -- "$mode" "$1" || grep -qw -- "-$mode" "$1"; then
      echo "the terminal was left without $mode"
      fail=1
    fi
  done
}

fail=0
source "$case_dir/steps" || exit 1
if [ -f "$case_dir/screen" ] && ! diff -u "$case_dir/screen" <(screen); then
  echo "the screen differs (want first, got second)"
  fail=1
fi
exit $fail
