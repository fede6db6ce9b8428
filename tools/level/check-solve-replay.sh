#!/usr/bin/env bash
# The level pass of ./test: checks the content file and every level of its stage list,
# solves each level (the fairness report must be clean, and the par the file stores must be
# the one found), compares the hint table the solver makes with the one shipped beside the
# level (NAME.hints), and plays each solution through the real game at three start offsets
# (0, 7 and 13 frames after the start of play), so that a win that hangs on timing fails.
#   check-solve-replay.sh BUILD_DIR CONTENT_FILE
set -uo pipefail
BUILD="$1"
CONTENT="$2"
ROOT="$(cd "$(dirname "$CONTENT")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$BUILD/vantrel-level" check "$CONTENT" || exit 1

# The stage list's level files, in order (paths are relative to the content file).
mapfile -t levels < <(python3 -c '
import json, os, sys
d = json.load(open(sys.argv[1]))
for s in d["stages"]:
    p = s["level"]
    print(p if os.path.isabs(p) else os.path.join(sys.argv[2], p))
' "$CONTENT" "$ROOT")

one() {
  local level="$1" work="$2" build="$3"
  local name out
  name="$(basename "$level" .level)"
  out="$work/$name.script"
  if ! VANTREL_LEVEL_JOBS=2 "$build/vantrel-level" solve --strict --hints "$work/$name.hints" "$level" >"$out" \
      2>"$work/$name.err"; then
    echo "FAIL $level: the solver says:"; cat "$work/$name.err"; grep '^#' "$out"
    return 1
  fi
  # The par the file stores must be the solver's (the level map and the result screen
  # show it). The loader refuses a "par" key inside a section, so a line that loads is the
  # level's own.
  local stored found
  stored="$(sed -n 's/^[[:space:]]*par[[:space:]]\{1,\}\([0-9]\{1,\}\).*/\1/p' "$level" | head -n 1)"
  found="$(sed -n 's/^# par //p' "$out")"
  if [ -z "$stored" ]; then
    echo "FAIL $level: no par line; the solver finds par $found (add the line: par $found)"
    return 1
  fi
  if [ "$stored" != "$found" ]; then
    echo "FAIL $level: the file says par $stored, the solver finds par $found"
    return 1
  fi
  if ! cmp -s "$work/$name.hints" "${level%.level}.hints"; then
    echo "FAIL $level: its hint table ${level%.level}.hints differs from what the solver finds now; remake it with"
    grep -m1 '^# Made by: ' "$work/$name.hints" | sed 's/^# Made by: /  /'
    diff "${level%.level}.hints" "$work/$name.hints" | head -10
    return 1
  fi
  for k in 0 7 13; do
    if ! sed "s/^send PlayGame\$/send PlayGame\nframes $k/" "$out" |
        "$build/vantrel" --headless --level "$level" --script - >"$work/$name.$k.log" 2>&1; then
      echo "FAIL $level: the solution does not win in the game when play starts $k frames later:"
      grep -E '^#|tapcell' "$out"; tail -5 "$work/$name.$k.log"
      return 1
    fi
  done
  echo "ok   $level $(grep -E '^# (par|states) ' "$out" | tr '\n' ' ')"
}
export -f one
printf '%s\n' "${levels[@]}" | xargs -P "${VANTREL_LEVEL_PARALLEL:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}" -I{} bash -c 'one "$@"' _ {} "$work" "$BUILD"
