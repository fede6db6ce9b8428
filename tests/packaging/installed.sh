#!/usr/bin/env bash
# Installs the game the way a player gets it and starts the installed copy.
#   installed.sh install BUILD   cmake --install into a temporary prefix; also one windowed
#                                run under a virtual screen when xvfb-run is there
#   installed.sh deb BUILD       cpack's .deb: its fields, its files, its dependencies against
#                                what the binary links, then unpacked with dpkg -x
# The installed binary runs from an unrelated folder with a fresh data folder, and must take
# its content from the installed tree, not from this checkout.
set -euo pipefail
mode=${1:?install or deb} build=$(cd "${2:?build folder}" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*"
  exit 77
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

case $mode in
install)
  cmake --install "$build" --prefix "$tmp/root" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
  prefix=$tmp/root
  ;;
deb)
  command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb not found: the Debian package is not built here"
  command -v cpack >/dev/null 2>&1 || skip "cpack not found"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
  debs=("$tmp"/out/vantrel_*.deb)
  [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vantrel_*.deb: $(ls "$tmp/out")"
  deb=${debs[0]}
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = vantrel ] || fail "Package is '$(field Package)'"
  [ -n "$(field Version)" ] || fail "no Version"
  if command -v dpkg >/dev/null 2>&1; then
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
  fi
  [ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
  depends=$(field Depends)
  echo "depends: $depends"
  # The package names alone, one a line ("libc6 (>= 2.34)" and "a | b" both count).
  depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/:.*//; s/[[:space:]]//g' | sed '/^$/d')
  for need in libsdl2-2.0-0 libgles2 libegl1 libgl1; do
    grep -qx "$need" <<<"$depends_names" || fail "Depends lacks $need: $depends"
  done

  # Everything goes under /usr: no path of the build machine, nothing outside the prefix.
  dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
  if grep -v -E '^\./(usr(/.*)?)?$' "$tmp/files" >"$tmp/stray"; then
    fail "files outside /usr in the package: $(head -5 "$tmp/stray")"
  fi
  grep -qx './usr/bin/vantrel' "$tmp/files" || fail "no ./usr/bin/vantrel in the package"

  dpkg-deb -x "$deb" "$tmp/root"
  prefix=$tmp/root/usr

  # Every library the game links comes from a package it depends on (checked against this
  # machine's own packages, so only where dpkg knows them).
  if command -v readelf >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1 && command -v ldconfig >/dev/null 2>&1; then
    for lib in $(readelf -d "$prefix/bin/vantrel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      # awk reads to the end: leaving early would cut ldconfig off mid-write, and under
      # pipefail its broken pipe would end this script without a word.
      path=$(ldconfig -p | awk -v l="$lib" '$1 == l && !found { print $NF; found = 1 }')
      [ -n "$path" ] || fail "$lib, which the game links, is not on this machine"
      owner=""
      for p in "$path" "$(readlink -f "$path")" "${path/#\/lib/\/usr\/lib}" "${path/#\/usr\/lib/\/lib}"; do
        owner=$(dpkg-query -S "$p" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$owner" ] && break
      done
      [ -n "$owner" ] || { echo "note: no package owns $path; its dependency is not checked"; continue; }
      grep -qx "$owner" <<<"$depends_names" || fail "the game links $lib from $owner, which Depends does not name: $depends"
    done
  else
    echo "note: readelf, dpkg-query or ldconfig missing: the linked libraries are not checked against Depends"
  fi
  ;;
*)
  fail "unknown mode '$mode' (install or deb)"
  ;;
esac

content=$prefix/share/vantrel
[ -x "$prefix/bin/vantrel" ] || fail "no executable bin/vantrel"
[ -f "$content/game.json" ] || fail "no share/vantrel/game.json"
levels=$(grep -o '"level"[[:space:]]*:[[:space:]]*"[^"]*"' "$content/game.json" | sed 's/.*"\([^"]*\)"$/\1/')
[ -n "$levels" ] || fail "game.json names no level"
for level in $levels; do
  [ -f "$content/$level" ] || fail "game.json names $level, which is not installed"
done
for f in fonts/DejaVuSans.ttf fonts/DejaVuSans-Bold.ttf sounds/music.wav; do
  [ -f "$content/$f" ] || fail "share/vantrel/$f is not installed"
done

# The menu entry starts the installed binary and shows an installed icon.
entry=$prefix/share/applications/vantrel.desktop
[ -f "$entry" ] || fail "no share/applications/vantrel.desktop"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$prefix/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which is not in bin/"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi
icons=$prefix/share/icons/hicolor
[ -f "$icons/scalable/apps/$icon_name.svg" ] || fail "no scalable $icon_name.svg"
grep -q '<svg' "$icons/scalable/apps/$icon_name.svg" || fail "$icon_name.svg is not an SVG"
for size in 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$icon_name.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG signature, then IHDR's width and height: the file in NxN must be N by N.
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "${size}x${size}/$icon_name.png is not a PNG"
  [ $((16#${header:32:8})) = "$size" ] && [ $((16#${header:40:8})) = "$size" ] ||
    fail "${size}x${size}/$icon_name.png is $((16#${header:32:8}))x$((16#${header:40:8}))"
done

# Started from an unrelated folder, so neither ./content nor this checkout's is at hand by
# accident of the working folder; the log names the folder the content came from.
mkdir -p "$tmp/elsewhere"
status=0
(cd "$tmp/elsewhere" && "$prefix/bin/vantrel" --headless --frames 30 --data-dir "$tmp/data") >"$tmp/run.log" 2>&1 ||
  status=$?
[ "$status" = 0 ] || { tail -20 "$tmp/run.log" >&2; fail "the installed game exited with $status"; }
grep -q "content: $content\$" "$tmp/run.log" ||
  fail "the installed game did not take its content from $content: $(grep 'content: ' "$tmp/run.log" || echo 'no content line')"
grep -q 'vantrel: ran 30 frames' "$tmp/run.log" || fail "no 'ran 30 frames' line in the installed game's log"
[ -s "$tmp/data/gameData.pel" ] || fail "the installed game wrote no save into its --data-dir"

if [ "$mode" = install ]; then
  # A real window draws text, so the fonts must load from the installed tree as well. Its
  # sound goes to SDL's dummy driver: this run tests the installed files, not a sound device.
  if command -v xvfb-run >/dev/null 2>&1; then
    status=0
    (cd "$tmp/elsewhere" && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 480x800x24" "$prefix/bin/vantrel" --verbose --window 360x640 \
      --frames 20 --data-dir "$tmp/data" --screenshot "$tmp/shot.png") >"$tmp/window.log" 2>&1 || status=$?
    [ "$status" = 0 ] || { tail -20 "$tmp/window.log" >&2; fail "the installed game's windowed run exited with $status"; }
    if grep -E '^font:|cannot be read' "$tmp/window.log" >"$tmp/errors"; then
      fail "the installed game's windowed run complained: $(head -5 "$tmp/errors")"
    fi
    [ -s "$tmp/shot.png" ] || fail "the windowed run wrote no screenshot"
  else
    echo "note: xvfb-run not found: the installed game was not started in a window"
  fi
fi
echo "ok: the $mode of $prefix starts and finds its content"
