#!/usr/bin/env bash
# Configures and builds everything into build/ (or $MARLUNE_BUILD_DIR); arguments go to the
# configuration (e.g. -DMARLUNE_SANITIZE=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
