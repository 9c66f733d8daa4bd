#!/usr/bin/env bash
# Runs the fuzz targets (every fuzz/<target>.cpp) from the sanitizer build tree build-sanitize/
# (or $MARLUNE_SANITIZE_BUILD_DIR), configuring and building it first when needed.
#
#   scripts/fuzz.sh TARGET MINUTES   a long campaign on one target; what it finds new is added to
#                                    fuzz/corpus/TARGET/
#   scripts/fuzz.sh all [SECONDS]    every target for SECONDS (default 20) on its committed corpus,
#                                    which stays as it is; the test command runs this
#
# A crash, leak, timeout (one input running 30 s: a hang even on a busy shared machine) or running
# out of memory fails the run: the reproducer is kept in fuzz/crashes/TARGET/, printed, and the
# command that replays it is shown. Keep every input that once crashed in fuzz/corpus/TARGET/ as a
# regression case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_SANITIZE_BUILD_DIR:-$root/build-sanitize}

usage() {
  echo "usage: $0 TARGET MINUTES | $0 all [SECONDS]" >&2
  echo "targets: $(cd "$root/fuzz" && ls ./*.cpp | sed 's#^\./##; s#\.cpp$##' | tr '\n' ' ')" >&2
  exit 2
}
[ $# -ge 1 ] || usage

if [ ! -f "$build/build.ninja" ] || ! grep -q "MARLUNE_FUZZ:BOOL=ON" "$build/CMakeCache.txt"; then
  MARLUNE_BUILD_DIR=$build CC=clang CXX=clang++ "$root/scripts/build.sh" -DMARLUNE_FUZZ=ON -DMARLUNE_BENCH=OFF
fi

# Leaks inside the system's own libraries only; nothing of the engine is suppressed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

# fuzz_one TARGET SECONDS KEEP_NEW: 0 when the target ran its time without a finding.
fuzz_one() {
  local target=$1 seconds=$2 keep_new=$3
  local binary=$build/fuzz/fuzz_$target
  local corpus=$root/fuzz/corpus/$target
  local crashes=$root/fuzz/crashes/$target
  mkdir -p "$crashes"
  local work log
  work=$(mktemp -d)
  log=$work/log
  # New inputs go to the first folder: the corpus itself in a campaign, a scratch folder otherwise.
  local folders=("$work/new")
  mkdir -p "$work/new"
  if [ "$keep_new" = yes ]; then mkdir -p "$corpus"; folders=("$corpus"); elif [ -d "$corpus" ]; then folders+=("$corpus"); fi
  local status=0
  # The run's scratch folder is its temporary directory too (the object readers write an error log).
  TMPDIR=$work "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${folders[@]}" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    echo "FUZZ $target: FAILED (exit $status)"
    grep -E "ERROR|SUMMARY|Test unit written|Base64" "$log" | head -20 || true
    local reproducer
    reproducer=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -1 | sed 's/Test unit written to //')
    if [ -n "$reproducer" ]; then
      echo "reproducer: $reproducer ($(stat -c %s "$reproducer") bytes)"
      od -A d -t x1z -v "$reproducer" | head -40
      echo "replay: $binary $reproducer"
    fi
    echo "--- last lines of the run"
    tail -40 "$log"
  else
    echo "FUZZ $target: ok, $(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?') runs in ${seconds} s"
  fi
  rm -rf "$work"
  return $status
}

if [ "$1" = all ]; then
  seconds=${2:-20}
  cmake --build "$build" >/dev/null
  targets=$(cd "$root/fuzz" && ls ./*.cpp | sed 's#^\./##; s#\.cpp$##')
  export -f fuzz_one
  export root build
  # One target per core at a time; every target runs even after a failure, the run fails at the end.
  failed=0
  printf '%s\n' $targets | xargs -P "$(nproc)" -I{} bash -c \
    'report=$(fuzz_one "$1" "$2" no); status=$?; printf "%s\n" "$report"; exit $status' _ {} "$seconds" || failed=1
  [ $failed -eq 0 ] && echo "All fuzz targets ran ${seconds} s each without a finding."
  exit $failed
fi

[ $# -eq 2 ] || usage
[ -f "$root/fuzz/$1.cpp" ] || usage
cmake --build "$build" --target "fuzz_$1" >/dev/null
fuzz_one "$1" $(( $2 * 60 )) yes
