#!/usr/bin/env bash
# The whole test suite built with clang's address and undefined-behaviour sanitizers, in
# its own build folder (build-asan/), with the fuzz targets of fuzz/ beside it.
#   scripts/sanitize.sh [ctest arguments]
# Any report ends the test that made it (and so fails the run). Leaks inside the system's
# display and bus libraries are suppressed (scripts/lsan.supp says which and why).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
ASAN_BUILD_DIR="${VANTREL_ASAN_BUILD_DIR:-$VANTREL_ROOT/build-asan}"

vantrel_asan_build() {
  vantrel_install_sanitizer_tools xvfb-run:xvfb xauth:xauth
  if [ ! -f "$ASAN_BUILD_DIR/build.ninja" ]; then
    echo "vantrel: first sanitizer build into $ASAN_BUILD_DIR (several minutes on 2 cores)..." >&2
    CC=clang-14 CXX=clang++-14 cmake -S "$VANTREL_ROOT" -B "$ASAN_BUILD_DIR" -G Ninja \
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVANTREL_SANITIZE=ON \
      -DVANTREL_BENCHMARKS=OFF >/dev/null
  fi
  # Quiet like the plain build: the compiler's lines go to build-asan/build.log.
  if ! cmake --build "$ASAN_BUILD_DIR" "$@" >"$ASAN_BUILD_DIR/build.log" 2>&1; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$ASAN_BUILD_DIR/build.log" | tail -n 60 >&2
    echo "vantrel: the sanitizer build failed (the whole output is in $ASAN_BUILD_DIR/build.log)" >&2
    return 1
  fi
}

vantrel_asan_env() {
  export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$VANTREL_ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Windowed tests: Mesa's software driver stays loaded to the end (see scripts/lsan.supp),
  # and softpipe draws without compiling shaders through LLVM, which the sanitizers make slow.
  local driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
  if [ -e "$driver" ]; then
    export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
    export GALLIUM_DRIVER=softpipe
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  vantrel_asan_build
  vantrel_asan_env
  cd "$ASAN_BUILD_DIR"
  # The explorer's runs over every level and fixture (thousands of actions each) and the
  # level pass (every stage solved, then replayed three times) and the ladder check take over half an hour of
  # processor time under the sanitizers; they run in the plain build, and the explorer's
  # replayed scripts and the level tools' own tests run here. The package tests check
  # what is installed, and the README check what the scripts build, not memory: they stay
  # in the plain build too (this tree builds no benchmarks: they measure, and a sanitized
  # build's figures mean nothing).
  ctest --output-on-failure -j"$(nproc)" \
    -E '^(explore-([0-9]|fixture-)|levels\.(check-solve-replay|ladder)$|package-|readme-commands$)' "$@"
fi
