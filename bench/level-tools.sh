#!/usr/bin/env bash
# The level tools' figures: the solver on the largest board of the stage list (time, states,
# taps played), and the whole check-solve-replay pass over the stage list.
#   bench/level-tools.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
largest=$(python3 - "$ROOT/content/game.json" <<'PY'
import json, os, re, sys
content = sys.argv[1]
best = None
for s in json.load(open(content))["stages"]:
    path = os.path.join(os.path.dirname(content), s["level"])
    rows = re.search(r"\nmap\n(.*?)\nend", open(path).read(), re.S).group(1).split("\n")
    cells = len(rows) * len(rows[0].split())
    if not best or cells > best[0]:
        best = (cells, path)
print(best[1])
PY
)
echo "solver on the largest level, $(basename "$largest"), 4 workers:"
/usr/bin/time -f "  %e s wall, %U s user, %M KiB peak per process" \
  "$BUILD/vantrel-level" solve --jobs 4 "$largest" | grep -E '^# (par|states|taps)'
echo "the whole pass (check, solve, replay at three offsets) over the stage list:"
/usr/bin/time -f "  %e s wall, %U s user" "$ROOT/tools/level/check-solve-replay.sh" "$BUILD" "$ROOT/content/game.json" |
  grep -c '^ok' | sed 's/^/  levels passed: /'
