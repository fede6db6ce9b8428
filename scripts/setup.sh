#!/usr/bin/env bash
# Shared set-up for ./play and ./test: installs the Debian packages the build needs when
# they are missing, then configures (once) and builds incrementally in build/.
set -euo pipefail

VANTREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VANTREL_BUILD_DIR:-$VANTREL_ROOT/build}"

# package → a file that proves it is installed
declare -A VANTREL_PACKAGES=(
  [cmake]=/usr/bin/cmake
  [ninja-build]=/usr/bin/ninja
  [g++]=/usr/bin/g++
  [pkg-config]=/usr/bin/pkg-config
  [libsdl2-dev]=/usr/include/SDL2/SDL.h
  [libgles-dev]=/usr/include/GLES3/gl3.h
  [libegl-dev]=/usr/include/EGL/egl.h
  [libglm-dev]=/usr/include/glm/glm.hpp
  [nlohmann-json3-dev]=/usr/include/nlohmann/json.hpp
  [libstb-dev]=/usr/include/stb/stb_truetype.h
  [fonts-dejavu-core]=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  [libgtest-dev]=/usr/include/gtest/gtest.h
  [libgmock-dev]=/usr/include/gmock/gmock.h
  [libbenchmark-dev]=/usr/include/benchmark/benchmark.h
)

vantrel_missing_packages() {
  local pkg missing=()
  for pkg in "${!VANTREL_PACKAGES[@]}"; do
    [ -e "${VANTREL_PACKAGES[$pkg]}" ] || missing+=("$pkg")
  done
  for pkg in "$@"; do
    command -v "${pkg%%:*}" >/dev/null 2>&1 || missing+=("${pkg#*:}")
  done
  printf '%s\n' "${missing[@]}" | sort -u | sed '/^$/d'
}

# Extra needs are given as command:package pairs (xvfb-run:xvfb).
vantrel_install() {
  local missing
  missing=$(vantrel_missing_packages "$@")
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086
  echo "vantrel: installing missing packages: $(echo $missing)"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo -n"
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
      sudo="sudo"
    else
      echo "vantrel: these packages are missing and I cannot install them (not root, no sudo):" >&2
      echo "  apt-get install $(echo $missing)" >&2
      exit 1
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "vantrel: apt-get not found; install these packages by hand: $(echo $missing)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
}

# clang and its fuzzer and sanitizer runtimes, for the sanitizer build and the fuzz targets
# (scripts/sanitize.sh, scripts/fuzz.sh); only those stages ask for them.
vantrel_install_sanitizer_tools() {
  VANTREL_PACKAGES[clang-14]=/usr/bin/clang++-14
  VANTREL_PACKAGES[libclang-rt-14-dev]=/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
  vantrel_install "$@"
}

vantrel_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$VANTREL_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD_DIR" "$@"
}
