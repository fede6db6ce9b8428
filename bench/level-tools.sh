#!/usr/bin/env bash
# The level tools' figures: the solver on every level of the stage list (wall time, states,
# moves played), on the largest of them, on a 20 x 20 board with four blocks
# (bench/levels/piers-20x20.level), and the whole check-solve-replay pass over the stage list.
#   bench/level-tools.sh [BUILD_DIR] [--quick]     (--quick: leave out the whole pass)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
quick="${2:-}"
mapfile -t levels < <(python3 - "$ROOT/content/game.json" <<'PY'
import json, os, sys
content = sys.argv[1]
for s in json.load(open(content))["stages"]:
    print(os.path.join(os.path.dirname(content), s["level"]))
PY
)
times="$(mktemp)"
trap 'rm -f "$times"' EXIT
solve() {  # FILE: one line of figures
  local figures
  figures=$(/usr/bin/time -f "%e %U %S" -o "$times" "$BUILD/vantrel-level" solve --jobs 4 "$1" |
    grep -E '^# (par|states|moves played) ' | sed 's/^# //; s/, [0-9.]* s$//' | tr '\n' ' ')
  printf '  %-24s %6s s wall %6s s cpu   %s\n' "$(basename "$1")" "$(cut -d' ' -f1 "$times")" \
    "$(awk '{print $2 + $3}' "$times")" "$figures"
}
echo "solver on each level of the stage list, 4 workers (cpu: the process and its workers):"
for level in "${levels[@]}"; do solve "$level"; done | sort -k2 -rn
echo "solver on a 20 x 20 board with four blocks, 4 workers:"
solve "$ROOT/bench/levels/piers-20x20.level"
[ "$quick" = --quick ] && exit 0
echo "the whole pass (check, solve, hint tables, replay at three offsets) over the stage list:"
/usr/bin/time -f "  %e s wall, %U s user" "$ROOT/tools/level/check-solve-replay.sh" "$BUILD" "$ROOT/content/game.json" |
  grep -c '^ok' | sed 's/^/  levels passed: /'
