#!/usr/bin/env bash
# Packs content/ for the web bundle: SOURCE_ROOT OUT_DIR.
# The two big kinds of file are slimmed: each font keeps only the characters the game can
# show (printable ASCII, the replacement mark, and every other character that appears in
# the game's sources or content), and the sounds become Ogg Vorbis, which the engine
# decodes with stb_vorbis. Without the tools (fonttools' pyftsubset, sox) the files are
# copied whole and a line says so: the bundle works, it is only bigger.
set -euo pipefail
src="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
cp -R "$src/content/." "$out/"

chars=$(python3 - "$src" <<'PY'
import os, sys
root = sys.argv[1]
seen = {chr(c) for c in range(0x20, 0x7F)} | {'\ufffd'}
for part in ('game', 'app', 'framework', 'engine/ui', 'content'):
    for folder, _, files in os.walk(os.path.join(root, part)):
        for name in files:
            if not name.endswith(('.cpp', '.h', '.json', '.level', '.txt')):
                continue
            try:
                with open(os.path.join(folder, name), encoding='utf-8') as f:
                    seen |= {c for c in f.read() if ord(c) > 0x7E}
            except (UnicodeDecodeError, OSError):
                pass
print(','.join('U+%04X' % ord(c) for c in sorted(seen)))
PY
)

subset=()
if command -v pyftsubset >/dev/null 2>&1; then
  subset=(pyftsubset)
else
  for py in python3 /usr/bin/python3; do
    if "$py" -c 'import fontTools.subset' 2>/dev/null; then
      subset=("$py" -m fontTools.subset)
      break
    fi
  done
fi
if [ ${#subset[@]} -gt 0 ]; then
  for font in "$out"/fonts/*.ttf; do
    "${subset[@]}" "$font" --unicodes="$chars" --layout-features='kern' --no-hinting --drop-tables+=FFTM \
      --output-file="$font.subset" && mv "$font.subset" "$font"
  done
else
  echo "web-content: fonttools not found (apt-get install python3-fonttools); the fonts are copied whole" >&2
fi

# Every sound but the shortest clicks (whose Ogg pages would weigh about as much).
for wav in "$out"/sounds/*.wav; do
  [ -e "$wav" ] || continue
  [ "$(stat -c %s "$wav")" -gt 8192 ] || continue
  if command -v sox >/dev/null 2>&1 && sox -h 2>/dev/null | grep -qw vorbis; then
    sox "$wav" -C 3 "${wav%.wav}.ogg" && rm "$wav"
  else
    echo "web-content: sox with Ogg Vorbis not found; $(basename "$wav") is copied as it is" >&2
  fi
done
touch "$out/.packed"
