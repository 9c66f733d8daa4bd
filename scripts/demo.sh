#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the demonstration program in a window (Esc ends it).
# Without a display the demo runs for a few seconds on a virtual one (Xvfb with Mesa's software
# renderer); a screenshot is saved and its path printed, then a real Esc key press ends the demo.
#   MARLUNE_DEMO_SECONDS  how long the demo runs without a display (default 10)
#   MARLUNE_DEMO_SHOT     where the screenshot goes (default build/demo/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_BUILD_DIR:-$root/build}
demo="$build/demo/marlune_demo"

if [ -z "${MARLUNE_DEMO_HEADLESS:-}" ]; then
  "$root/scripts/install_deps.sh"
  "$root/scripts/build.sh"
  if [ -n "${DISPLAY:-}" ]; then
    exec "$demo"
  fi
  # Again, inside a virtual display of the demo's own size, so the screenshot is its window.
  export MARLUNE_DEMO_HEADLESS=1 MARLUNE_BUILD_DIR="$build" LIBGL_ALWAYS_SOFTWARE=1 MARLUNE_NO_MESSAGE_BOX=1
  exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" "$BASH" "$0"
fi

seconds=${MARLUNE_DEMO_SECONDS:-10}
shot=${MARLUNE_DEMO_SHOT:-$build/demo/screenshot.png}
"$demo" &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^ExportedRes$' | head -n 1) || true
if [ -z "$window" ]; then
  echo "The demo's window did not appear." >&2
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  exit 1
fi
sleep "$seconds"
"$build/tools/grab_screen" "$shot"
# Keyboard focus to the demo, then hold Esc down until the demo has seen it and ended.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown Escape
status=0
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
xdotool keyup Escape || true
if kill -0 "$pid" 2>/dev/null; then
  echo "The demo did not end on Esc." >&2
  kill "$pid" 2>/dev/null || true
  status=1
fi
wait "$pid" || status=$?
echo "Screenshot of the demo: $shot"
exit "$status"
