#!/usr/bin/env bash
# The desktop package as a player gets it: builds the .deb from the build folder, unpacks it
# into a temporary root as dpkg would install it, checks the desktop entry and the icon, and
# starts the installed game headless for a few frames on a fresh data folder (it must find
# its own content there, not the source tree's, and write its first save).
#   tests/packaging/deb-install-test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb="$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || fail "no .deb was made"
dpkg-deb --info "$deb" | grep -q 'Package: vantrel' || fail "the package is not named vantrel"
dpkg-deb --info "$deb" | grep -q 'Depends:.*libsdl2' || fail "the package does not depend on SDL2"
dpkg-deb -x "$deb" "$work/root"

root="$work/root/usr"
[ -x "$root/bin/vantrel" ] || fail "no /usr/bin/vantrel in the package"
[ -f "$root/share/vantrel/content/game.json" ] || fail "no content in /usr/share/vantrel"
[ -f "$root/share/applications/vantrel.desktop" ] || fail "no desktop entry"
[ -f "$root/share/icons/hicolor/256x256/apps/vantrel.png" ] || fail "no icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/share/applications/vantrel.desktop" || fail "the desktop entry is not valid"
fi

# Out of the source tree, so that only the installed content can be found.
mkdir -p "$work/data" "$work/elsewhere"
(cd "$work/elsewhere" && "$root/bin/vantrel" --headless --frames 120 --data-dir "$work/data" >"$work/run.log" 2>&1) ||
  { cat "$work/run.log"; fail "the installed game did not run"; }
grep -q "content from $root/share/vantrel/content" "$work/run.log" ||
  { cat "$work/run.log"; fail "the installed game did not play its own content"; }
grep -q 'StageSetComplete' "$work/run.log" || { cat "$work/run.log"; fail "the installed game built no level"; }
[ -s "$work/data/gameData.pel" ] || { cat "$work/run.log"; fail "the installed game wrote no save"; }
echo "ok: $(basename "$deb") installs and its game starts"
