#!/usr/bin/env bash
# Fails when an engine source includes a header of a folder that is not below its own layer.
# Includes only point down: a lower layer reaches a higher one through a hook the higher one
# installs. Folders on one line are one layer and do not include each other.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Lowest first.
layers="platform
foundation
values media
files
net path
gfx2d
sound
gfx3d
runtime"

folders=$(echo $layers)
# shellcheck disable=SC2086
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' --include='*.cpp' \
    $(for f in $folders; do [ -d "$f" ] && echo "$f"; done) |
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; i++) { m = split(rows[i], names, " "); for (j = 1; j <= m; j++) rank[names[j]] = i }
    }
    {
      split($0, parts, ":"); file = parts[1]; line = parts[2]
      split(file, path, "/"); from = path[1]
      match($0, /"[^\/"]+\//); to = substr($0, RSTART + 1, RLENGTH - 2)
      if (to != from && (to in rank) && rank[to] >= rank[from]) {
        printf "%s:%s: %s/ includes %s/, which is not below it\n", file, line, from, to > "/dev/stderr"
        bad = 1
      }
    }
    END { exit bad }'
