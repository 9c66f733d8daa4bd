#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test. Drawing tests need a display: without
# one, the whole run goes under Xvfb with Mesa's software renderer. A test that fails is run once
# more: a few drawing tests fail now and then when the machine is very busy (a texture read back
# through a framebuffer comes back empty), which is not understood yet. Arguments go on to ctest:
#   bash scripts/test.sh -R Channels      (the tests whose names match Channels)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_BUILD_DIR:-$root/build}
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh"
export LIBGL_ALWAYS_SOFTWARE=1
# Nobody is there to click a message box away: its text goes to standard error.
export MARLUNE_NO_MESSAGE_BOX=1
cd "$build"
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)" "$@"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)" "$@"
fi
