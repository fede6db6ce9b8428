#!/usr/bin/env bash
# The browser build's stages of ./test (skipped with VANTREL_TEST_QUICK=1): the engine,
# framework and game tests built with emscripten and run under node (build-web/), then the
# browser test (tests/web: Chromium plays the first level by touch on a phone-sized page).
# Their tools are installed when missing; a stage whose tools cannot be had is skipped with
# a line saying so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
vantrel_web_tools || exit 0
echo "== the browser build (build-web/): the tests under node"
vantrel_web_build
(cd "$WEB_BUILD_DIR" && ctest --output-on-failure -j"$(nproc)")
echo "== the browser test (Chromium, a 360 x 640 phone at pixel ratio 3, touch)"
vantrel_browser_test
