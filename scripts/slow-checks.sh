#!/usr/bin/env bash
# The slow stages of ./test (skipped with VANTREL_TEST_QUICK=1): the whole suite under the
# address and undefined-behaviour sanitizers, each fuzz target for a short fixed time, and
# the save under faults for about a minute. Longer runs by hand:
#   scripts/fuzz.sh 3600                          each fuzz target for an hour
#   build/vantrel-save-faults --seconds 1800      half an hour of kills and full disks
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
echo "== sanitizer build (build-asan/): the whole suite"
"$root/scripts/sanitize.sh"
echo "== fuzz targets, ${VANTREL_FUZZ_SECONDS:-10} s each"
"$root/scripts/fuzz.sh" "${VANTREL_FUZZ_SECONDS:-10}"
echo "== the save under faults"
"${VANTREL_BUILD_DIR:-$root/build}/vantrel-save-faults" --seconds "${VANTREL_FAULT_SECONDS:-60}"
