#!/usr/bin/env bash
# Takes the README's screenshots of the examples (examples/screenshots/NAME.png). Each example runs
# on a virtual display of its window's size (Xvfb, Mesa's software renderer), gets a few real key
# presses and mouse moves from xdotool, then tools/grab_screen saves the display and Esc ends it.
# The chat's guest joins from a second virtual display. Needs a build (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_BUILD_DIR:-$root/build}
shots=$root/examples/screenshots
export LIBGL_ALWAYS_SOFTWARE=1 MARLUNE_NO_MESSAGE_BOX=1

# Keys one after the other, each held long enough for a frame's keyboard poll to see it.
type_keys() {
  for key in "$@"; do xdotool keydown "$key" sleep 0.15 keyup "$key" sleep 0.1; done
}

# Runs inside a virtual display: example NAME with its ARGUMENTS; once its window (TITLE) is up,
# ACTIONS run with $window set, then after SECONDS the screen goes to SHOT (unless "-").
run_example() {
  local name=$1 title=$2 seconds=$3 shot=$4 actions=$5
  shift 5
  "$build/examples/example_$name" "$@" &
  local pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
  if [ -z "$window" ]; then
    echo "$name: the window did not appear" >&2
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  eval "$actions"
  sleep "$seconds"
  if [ "$shot" != - ]; then "$build/tools/grab_screen" "$shot"; fi
  xdotool keydown Escape sleep 0.3 keyup Escape
  wait "$pid"
  wait  # for anything the actions started in the background
}

on_display() {  # SIZE, then run_example's arguments
  local size=$1
  shift
  xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$BASH" "$0" inside "$@"
}

case "${1:-}" in
  inside) shift; run_example "$@"; exit ;;
esac

mkdir -p "$shots"

on_display 640x480 game "Coin catcher" 6 "$shots/game.png" :
on_display 800x600 viewer "Object viewer" 2 "$shots/viewer.png" \
  'type_keys l l; xdotool mousemove --window $window 400 300 sleep 0.3 mousedown 1 sleep 0.2 mousemove --window $window 440 330 sleep 0.2 mouseup 1'
on_display 640x500 path_finding "Path finding" 1 "$shots/path_finding.png" \
  'xdotool mousemove --window $window 50 50'
# The host's screen once the guest has said hello and the host has answered.
port=$((20000 + RANDOM % 20000))
on_display 640x480 chat "Chat" 2 "$shots/chat.png" \
  "on_display 640x480 chat Chat 12 - 'sleep 1; type_keys h e l l o space a n n Return' join 127.0.0.1 $port Bob &
   sleep 7; type_keys h i space b o b Return" \
  host "$port" Ann
ls -l "$shots"
