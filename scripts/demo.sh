#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the demonstration program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARLUNE_BUILD_DIR:-$root/build}
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh"
"$build/demo/marlune_demo"
