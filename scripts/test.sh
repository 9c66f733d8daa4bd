#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test; then the same tests built by clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (build-sanitize/), then every fuzz
# target for a short time on its committed seed corpus. Drawing tests need a display: without one,
# each test run goes under Xvfb with Mesa's software renderer. A test that fails is run once more:
# a few drawing tests fail now and then when the machine is very busy (a texture read back through
# a framebuffer comes back empty), which is not understood yet.
#
# Arguments go on to ctest:  bash scripts/test.sh -R Channels
# Stages (MARLUNE_TEST_STAGES): "all" (the default without arguments), "sanitize" (normal and
# sanitized tests, no fuzzing), "normal" (the default when arguments select tests: a quick run).
# MARLUNE_FUZZ_SECONDS sets each fuzz target's time (20).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_BUILD_DIR:-$root/build}
sanitize=${MARLUNE_SANITIZE_BUILD_DIR:-$root/build-sanitize}
if [ $# -gt 0 ]; then stages=${MARLUNE_TEST_STAGES:-normal}; else stages=${MARLUNE_TEST_STAGES:-all}; fi
case "$stages" in
  all | sanitize | normal) ;;
  *) echo "MARLUNE_TEST_STAGES must be all, sanitize or normal, not '$stages'" >&2; exit 2 ;;
esac

"$root/scripts/install_deps.sh"
"$root/scripts/build.sh"
export LIBGL_ALWAYS_SOFTWARE=1
# Nobody is there to click a message box away: its text goes to standard error.
export MARLUNE_NO_MESSAGE_BOX=1

# run_ctest TREE ARGS...: every test of TREE (or those ARGS select).
run_ctest() {
  local tree=$1
  shift
  local display=()
  [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  (cd "$tree" && "${display[@]}" ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)" "$@")
}

echo "== Tests"
run_ctest "$build" "$@"
[ "$stages" != normal ] || exit 0

# One clang tree serves the sanitized tests and the fuzz targets: both need the whole engine
# compiled with the sanitizers, and compiling it twice would double the longest stage.
echo "== Tests under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
MARLUNE_BUILD_DIR=$sanitize CC=clang CXX=clang++ "$root/scripts/build.sh" -DMARLUNE_FUZZ=ON -DMARLUNE_BENCH=OFF
# Leaks inside the system's own libraries only; nothing of the engine is suppressed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
run_ctest "$sanitize" "$@"
[ "$stages" != sanitize ] || exit 0

echo "== Fuzz targets"
MARLUNE_SANITIZE_BUILD_DIR=$sanitize "$root/scripts/fuzz.sh" all "${MARLUNE_FUZZ_SECONDS:-20}"
