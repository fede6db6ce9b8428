#!/usr/bin/env bash
# Pictures of the game under Xvfb at phone size (1080 x 1920).
#   scripts/screenshot.sh [OUT.png] [SECONDS] [extra vantrel options...]
#       one frame after SECONDS (default: docs/screenshot.png after 4 s of the first level)
#   scripts/screenshot.sh --readme [OUT.png]
#       the README's picture (default: docs/screenshot.png), played by
#       scripts/readme-picture.script
#   scripts/screenshot.sh --sheet [OUT.png]
#       a contact sheet of every level of the stage list (content/game.json) just after its
#       intro, labelled with the level's file (default: docs/levels-sheet.png)
set -euo pipefail
source "$(dirname "$0")/setup.sh"
vantrel_install xvfb-run:xvfb xauth:xauth convert:imagemagick montage:imagemagick
vantrel_build --target vantrel

# shot OUT [vantrel options...]: the last frame of the run
shot() {
  local out="$1" data
  shift
  data="$(mktemp -d)"
  xvfb-run -a -s "-screen 0 1200x2200x24" \
    "$BUILD_DIR/vantrel" --window 1080x1920 --data-dir "$data" --screenshot "$out" "$@" >/dev/null
  rm -rf "$data"
}

if [ "${1:-}" = "--readme" ]; then
  out="${2:-$VANTREL_ROOT/docs/screenshot.png}"
  mkdir -p "$(dirname "$out")"
  script="$(mktemp)"
  trap 'rm -f "$script"' EXIT
  { cat "$VANTREL_ROOT/scripts/readme-picture.script"; echo "screenshot \"$out\""; echo "wait 0.1"; } >"$script"
  data="$(mktemp -d)"
  xvfb-run -a -s "-screen 0 1200x2200x24" \
    "$BUILD_DIR/vantrel" --window 1080x1920 --data-dir "$data" --script "$script" >/dev/null
  rm -rf "$data"
  echo "wrote $out"
  exit 0
fi

if [ "${1:-}" = "--sheet" ]; then
  out="${2:-$VANTREL_ROOT/docs/levels-sheet.png}"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # The stage list's level files, in play order.
  mapfile -t levels < <(grep -o '"level"[[:space:]]*:[[:space:]]*"[^"]*"' "$VANTREL_ROOT/content/game.json" |
    sed 's/.*"\([^"]*\)"$/\1/')
  if [ "${#levels[@]}" -eq 0 ]; then
    echo "no stages found in content/game.json" >&2
    exit 1
  fi
  # Four at a time: each is its own game under its own X server.
  shots=()
  labels=()
  for i in "${!levels[@]}"; do
    name="$(basename "${levels[$i]}" .level)"
    file="$work/$(printf '%02d' "$i").png"
    shots+=("$file")
    labels+=("$name")
    # The intro is over about 3 s in (the splash's fade, a pause and the glide).
    shot "$file" --seconds 3.5 --level "$VANTREL_ROOT/content/${levels[$i]}" &
    if (( (i + 1) % 4 == 0 )); then wait; fi
  done
  wait
  args=()
  for i in "${!shots[@]}"; do args+=(-label "${labels[$i]}" "${shots[$i]}"); done
  mkdir -p "$(dirname "$out")"
  montage "${args[@]}" -font "$VANTREL_ROOT/content/fonts/DejaVuSans-Bold.ttf" -pointsize 22 \
    -fill white -background '#1b2a3a' -tile 6x -geometry 270x480+6+6 -depth 8 "$out"
  echo "wrote $out (${#levels[@]} levels)"
  exit 0
fi

out="${1:-$VANTREL_ROOT/docs/screenshot.png}"
seconds="${2:-4}"
shift $(( $# > 2 ? 2 : $# ))
mkdir -p "$(dirname "$out")"
shot "$out" --seconds "$seconds" "$@"
echo "wrote $out"
