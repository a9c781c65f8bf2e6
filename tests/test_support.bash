# test_support.bash -- sourced first by the shell tests (e2e/*.sh, package/*.sh): what each of
# them begins with, and the X server of the window tests.
#
#   use_program USAGE "$@"     sets program, the test's first argument made absolute, and bin,
#                              its folder; exits 2 with the usage line when there is none
#   require_tools TOOL...      exits 77 (the test is skipped) when a tool is not installed
#   require_helpers NAME...    exits 1 when a helper program of the build (its target NAME) is not
#                              in $bin, the program's folder
#   make_work                  sets work, a new folder, and ends the test in order whatever way it
#                              exits: the test's own test_cleanup first (where it has one), then
#                              the run in program_pid (where set) and every X server start_xvfb
#                              started are ended, and the folder is removed
#   check DESCRIPTION CMD...   runs CMD: "ok: DESCRIPTION", or "FAILED: DESCRIPTION" counted in
#                              failures
#   fail MESSAGE...            "FAILED: MESSAGE", counted in failures
#   fail_now MESSAGE [FILE...] "FAILED: MESSAGE" and the files (the run's output), then exit 1
#   copy_program DIR [MODULE...]
#                              copies the program to DIR/vortanex with the named modules of its
#                              library folder (window.so, export.so) in DIR/lib/vortanex, where
#                              the copy looks for them: a program elsewhere, with some of its
#                              modules or none
#   wait_end                   waits for the run in program_pid to end, killing it after 30 s (a
#                              failure); sets status to its exit code and empties program_pid
#
# The window tests:
#   window_session             make_work, an X server (start_xvfb) as DISPLAY, and no leak check
#                              (the window system's libraries keep memory until the process ends)
#   start_xvfb DIR             Xvfb on a free display: sets xvfb_pid and xvfb_display (":N");
#                              exits 1 when it does not start
#   stop_xvfb                  ends the X server of xvfb_pid and empties xvfb_pid
#   program_window PID         prints the id of the window that program PID shows, once it is on
#                              the screen (30 s at most); prints nothing when none shows
#   run_window WHAT ERR_FILE   sets window to the window of the run in program_pid; where none
#                              shows, a failure ("WHAT: no window", and ERR_FILE) and status 1

failures=0
program_pid=
xvfb_pid=
xvfb_pids=()

use_program() {
  if [ -z "${2:-}" ]; then
    echo "usage: $1" >&2
    exit 2
  fi
  program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  bin=$(dirname "$program")
}

copy_program() {
  local dir=$1 module
  shift
  mkdir -p "$dir"
  cp "$program" "$dir/vortanex"
  [ $# -gt 0 ] || return 0
  mkdir -p "$dir/lib/vortanex"
  for module in "$@"; do cp "$bin/lib/vortanex/$module" "$dir/lib/vortanex/"; done
}

require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

require_helpers() {
  local helper
  for helper in "$@"; do
    [ -x "$bin/$helper" ] || fail_now "$bin/$helper is missing (build the $helper target)"
  done
}

make_work() {
  work=$(mktemp -d)
  trap end_test EXIT
}

# An end in order, at the test's exit.
end_test() {
  if declare -F test_cleanup >/dev/null; then test_cleanup; fi
  if [ -n "$program_pid" ]; then
    # SIGTERM first, which a timeout wrapper passes on; SIGKILL for a run that does not end.
    kill -TERM "$program_pid" 2>/dev/null
    for _ in $(seq 20); do
      kill -0 "$program_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  local pid
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}

check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

fail_now() {
  echo "FAILED: $1"
  shift
  [ $# -eq 0 ] || cat "$@" 2>/dev/null
  exit 1
}

wait_end() {
  for _ in $(seq 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid"
    fail "the run did not end"
  fi
  wait "$program_pid"
  status=$?
  program_pid=
}

window_session() {
  make_work
  start_xvfb "$work"
  export DISPLAY=$xvfb_display
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

start_xvfb() {
  local dir=$1
  # Xvfb picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  xvfb_pids+=("$xvfb_pid")
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$dir/display" ] || fail_now "Xvfb did not start" "$dir/xvfb.log"
  xvfb_display=:$(tr -d '[:space:]' <"$dir/display")
}

stop_xvfb() {
  local pid kept=()
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  for pid in "${xvfb_pids[@]}"; do
    [ "$pid" = "$xvfb_pid" ] || kept+=("$pid")
  done
  xvfb_pids=("${kept[@]}")
  xvfb_pid=
}

# One client that waits, rather than one a moment: a server that many clients connect to in a row
# now and then refuses one, and that one can be the program's.
program_window() {
  timeout 30 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1
}

run_window() {
  window=$(program_window "$program_pid")
  [ -n "$window" ] && return 0
  fail "$1: no window"
  cat "$2"
  return 1
}
