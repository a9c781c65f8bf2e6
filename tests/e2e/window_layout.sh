#!/usr/bin/env bash
# window_layout.sh -- the window's size and the picture in it, as the X server shows them (plain
# Xvfb, 1280 x 1024, no window manager): the first window fits the screen, each aspect mode and
# whole-number scaling letterbox the picture as they should, and after every full-screen switch
# (Alt+Enter, and --fullscreen at the start) the window really has the size the picture is laid
# out for, the whole picture in it, nothing cut off.
#   window_layout.sh VORTANEX [PNG_CHECK]
# Every run shows one window, the one it keeps. Exits 77 (skipped) when Xvfb or xdotool is not
# installed. window_probe is taken from beside the program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_layout.sh VORTANEX [PNG_CHECK]" "$@"
probe=$bin/window_probe
require_tools Xvfb xdotool
require_helpers window_probe
maps_pid=
test_cleanup() {
  [ -n "$maps_pid" ] && kill "$maps_pid" 2>/dev/null
}
window_session  # 1280 x 1024, no window manager
export SDL_VIDEODRIVER=x11

# A white start picture (every pixel colour 1, colour 1 white): the picture's box is the box of
# the window's pixels that are not black. The plasma runs in the small window inside it.
head -c 64000 /dev/zero | tr '\0' '\1' >"$work/WHITE.RAW"
{
  printf '\0\0\0\77\77\77'
  head -c 762 /dev/zero
} >"$work/WHITE.PAL"
printf 'frames 100000\n' >"$work/script.txt"

# The window and its picture now: "window X Y W H / picture X Y W H".
looks() {
  "$probe" "$window" | tr '\n' '/' | sed 's|/$||;s|/| / |'
}

# What the window looks like within 10 s (a switch, and a few frames after it).
expect() {
  local what=$1 wanted=$2 seen
  for _ in $(seq 50); do
    sleep 0.2
    seen=$(looks)
    [ "$seen" = "$wanted" ] && break
  done
  if [ "$seen" = "$wanted" ]; then
    echo "ok: $what: $seen"
  else
    fail "$what: '$seen', wanted '$wanted'"
  fi
}

# Starts the program with the arguments, on the white picture; sets program_pid and window.
# The top-level windows mapped meanwhile are written to maps.txt.
start_run() {
  run_args="$*"
  "$probe" --maps >"$work/maps.txt" &
  maps_pid=$!
  until grep -q ready "$work/maps.txt" 2>/dev/null; do
    kill -0 "$maps_pid" 2>/dev/null || break
    sleep 0.02
  done
  (cd "$work" && exec "$program" "$@" --script script.txt - WHITE.PAL WHITE.RAW \
    >"$work/out.txt" 2>"$work/err.txt") &
  program_pid=$!
  if ! run_window "$*" "$work/err.txt"; then
    kill "$maps_pid"
    wait "$maps_pid" 2>/dev/null
    maps_pid=
    return 1
  fi
}

# Ends the run; the window it showed must be the only one it ever showed (none that flashed up
# at the start and was made anew).
end_run() {
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=
  kill "$maps_pid"
  wait "$maps_pid" 2>/dev/null
  maps_pid=
  local shown
  shown=$(grep -v ready "$work/maps.txt" | sort -u | tr '\n' ' ')
  [ "$shown" = "$window " ] || fail "$run_args: showed windows ${shown}for its window $window"
}

# The first window and the picture in it, per mode.
while read -r wanted; do
  read -r -a args <<<"${wanted%%:*}"
  start_run "${args[@]}" || continue
  expect "${args[*]}" "${wanted#*: }"
  end_run
done <<'CASES'
--scale 5: window 0 32 1280 960 / picture 0 0 1280 960
--scale 3 --integer-scaling: window 160 152 960 720 / picture 0 60 960 600
--fullscreen --integer-scaling: window 0 0 1280 1024 / picture 0 12 1280 1000
--scale 3 --aspect square: window 160 212 960 600 / picture 0 0 960 600
--fullscreen --aspect square --integer-scaling: window 0 0 1280 1024 / picture 0 112 1280 800
--scale 3 --aspect stretch: window 160 152 960 720 / picture 0 0 960 720
--scale 3 --aspect stretch --integer-scaling: window 160 152 960 720 / picture 0 60 960 600
CASES

# Full-screen switches, from a window and from full screen.
windowed="window 160 152 960 720 / picture 0 0 960 720"
full="window 0 0 1280 1024 / picture 0 32 1280 960"
for start in windowed fullscreen; do
  args=(--scale 3)
  [ "$start" = fullscreen ] && args+=(--fullscreen)
  start_run "${args[@]}" || continue
  if [ "$start" = fullscreen ]; then
    expect "started full screen" "$full"
    first=$windowed second=$full
  else
    expect "started in a window" "$windowed"
    first=$full second=$windowed
  fi
  for switch in 1 2; do
    xdotool key alt+Return
    if [ "$switch" = 1 ]; then
      expect "$start, Alt+Enter" "$first"
    else
      expect "$start, Alt+Enter twice" "$second"
    fi
  done
  end_run
done

exit $((failures != 0))
