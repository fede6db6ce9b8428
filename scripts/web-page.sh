#!/usr/bin/env bash
# Writes the page around the built module: SOURCE_ROOT OUT_DIR (which already holds
# vantrel.js, vantrel.wasm and vantrel.data). Copies web/ and the icons, writes the files'
# sizes into page.js (for the loading bar) and the bundle's list and version into sw.js.
set -euo pipefail
src="$1"
out="$2"
rm -rf "$out/icons"
mkdir -p "$out/icons"
cp "$src/web/index.html" "$src/web/manifest.webmanifest" "$out/"
cp "$src/packaging/icons/256x256/vantrel.png" "$out/icons/vantrel-256.png"
cp "$src/packaging/icons/512x512/vantrel.png" "$out/icons/vantrel-512.png"
size() { stat -c %s "$1"; }
sed "s|var sizes = { wasm: 0, data: 0 }; // @SIZES@|var sizes = { wasm: $(size "$out/vantrel.wasm"), data: $(size "$out/vantrel.data") };|" \
  "$src/web/page.js" > "$out/page.js"
files=(./ index.html page.js vantrel.js vantrel.wasm vantrel.data manifest.webmanifest icons/vantrel-256.png icons/vantrel-512.png)
list=$(printf "'%s', " "${files[@]}")
version=$(cd "$out" && cat index.html page.js vantrel.js vantrel.wasm vantrel.data manifest.webmanifest | sha256sum | cut -c1-16)
sed -e "s|@VERSION@|$version|" -e "s|\[@FILES@\]|[${list%, }]|" "$src/web/sw.js" > "$out/sw.js"
