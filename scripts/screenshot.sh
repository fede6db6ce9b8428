#!/usr/bin/env bash
# Makes the README's picture: starts the game under Xvfb at phone size and writes a PNG of
# the frame after a few seconds.
#   scripts/screenshot.sh [OUT.png] [SECONDS] [extra vantrel options...]
set -euo pipefail
source "$(dirname "$0")/setup.sh"
vantrel_install xvfb-run:xvfb xauth:xauth
vantrel_build --target vantrel
out="${1:-$VANTREL_ROOT/docs/screenshot.png}"
seconds="${2:-4}"
shift $(( $# > 2 ? 2 : $# ))
mkdir -p "$(dirname "$out")"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1200x2200x24" \
  "$BUILD_DIR/vantrel" --window 1080x1920 --data-dir "$data" --seconds "$seconds" --screenshot "$out" "$@"
echo "wrote $out"
