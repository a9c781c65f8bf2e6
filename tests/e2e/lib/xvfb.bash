# xvfb.bash -- sourced by the window tests: starts Xvfb on a free display.
#   start_xvfb WORKDIR   sets xvfb_pid and xvfb_display (":N"); exits 1 when Xvfb does not start.
#   require_tools TOOL... exits 77 (the test is skipped) when one of the tools is not installed.

require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

start_xvfb() {
  local work=$1
  # Xvfb picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "FAILED: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
  fi
  xvfb_display=:$(tr -d '[:space:]' <"$work/display")
}

#   program_window PID   prints the id of the window that program PID shows, once it is on the
#   screen (30 s at most); prints nothing when none shows. One client that waits, rather than
#   one a moment: a server that many clients connect to in a row now and then refuses one, and
#   that one can be the program's.
program_window() {
  timeout 30 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1
}
