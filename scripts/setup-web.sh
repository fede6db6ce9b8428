#!/usr/bin/env bash
# The browser build's share of ./test and ./play --web (sourced by scripts/setup.sh):
# installs its tools when missing (emscripten, chromium, node's npm, fonttools and sox for
# the slimmed content, the browser test's npm packages from tests/web/package-lock.json),
# builds build-web/ and runs its stages. A tool that cannot be installed skips the stage
# with one line saying so; it does not fail the run.

WEB_BUILD_DIR="${VANTREL_WEB_BUILD_DIR:-$VANTREL_ROOT/build-web}"

# command:package pairs the browser build and its test need
VANTREL_WEB_TOOLS=(emcc:emscripten node:nodejs npm:npm chromium:chromium sox:sox
                   python3:python3)

# True when the web build's tools are there (installing them first where it can).
vantrel_web_tools() {
  [ "${VANTREL_BUILD_DRY_RUN:-0}" = 1 ] && return 0
  local missing=() pair
  for pair in "${VANTREL_WEB_TOOLS[@]}"; do
    command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("$pair")
  done
  /usr/bin/python3 -c 'import fontTools.subset' 2>/dev/null || missing+=("pyftsubset:python3-fonttools")
  if [ ${#missing[@]} -gt 0 ]; then
    (vantrel_install "${missing[@]}") || true
  fi
  if ! command -v emcc >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
    echo "vantrel: web build skipped: emscripten or node is missing and could not be installed" >&2
    return 1
  fi
}

vantrel_web_build() {
  vantrel_dry_run "$WEB_BUILD_DIR" "$@"
  local log="$WEB_BUILD_DIR/build.log"
  mkdir -p "$WEB_BUILD_DIR"
  if [ ! -f "$WEB_BUILD_DIR/build.ninja" ]; then
    echo "vantrel: first web build into $WEB_BUILD_DIR (a few minutes)..." >&2
    if ! cmake -S "$VANTREL_ROOT" -B "$WEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_TOOLCHAIN_FILE="$VANTREL_ROOT/cmake/WebToolchain.cmake" >"$log" 2>&1; then
      cat "$log" >&2
      echo "vantrel: configuring the web build failed (see above)" >&2
      return 1
    fi
  fi
  if ! cmake --build "$WEB_BUILD_DIR" "$@" >"$log" 2>&1; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 60 >&2
    echo "vantrel: the web build failed (the whole output is in $log)" >&2
    return 1
  fi
}

# The browser test's packages, from the committed lock file.
vantrel_web_packages() {
  local dir="$VANTREL_ROOT/tests/web"
  if [ ! -d "$dir/node_modules/puppeteer-core" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    command -v npm >/dev/null 2>&1 || return 1
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || return 1
  fi
}

# The browser test against build-web/web, when the browser and the packages are there.
vantrel_browser_test() {
  local chromium="${VANTREL_CHROMIUM:-$(command -v chromium || true)}"
  if [ -z "$chromium" ]; then
    echo "vantrel: browser test skipped: chromium is missing and could not be installed" >&2
    return 0
  fi
  if ! vantrel_web_packages; then
    echo "vantrel: browser test skipped: its npm packages could not be installed (tests/web)" >&2
    return 0
  fi
  VANTREL_CHROMIUM="$chromium" node "$VANTREL_ROOT/tests/web/browser-test.js" "$WEB_BUILD_DIR/web"
}
