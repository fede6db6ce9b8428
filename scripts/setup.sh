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
  [dpkg-dev]=/usr/bin/dpkg-shlibdeps
  [file]=/usr/bin/file
  [desktop-file-utils]=/usr/bin/desktop-file-validate
  [python3]=/usr/bin/python3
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

# What ./play builds: the game and the level tool that README's and docs/levels.md's
# commands run after it (./test builds everything).
VANTREL_PLAY_TARGETS=(vantrel vantrel-level)

# VANTREL_BUILD_DRY_RUN=1: install nothing, build nothing, start nothing; print the folder
# and the targets a build would make ("vantrel: would build DIR: TARGETS", "all" without
# targets) and stop there. The README check asks ./play this way what it builds.
vantrel_dry_run() {
  [ "${VANTREL_BUILD_DRY_RUN:-0}" = 1 ] || return 0
  local dir="$1" targets=() arg
  shift
  local taking=0
  for arg in "$@"; do
    case "$arg" in
      --target) taking=1 ;;
      -*) taking=0 ;;
      *) [ "$taking" = 1 ] && targets+=("$arg") ;;
    esac
  done
  [ ${#targets[@]} -gt 0 ] || targets=(all)
  echo "vantrel: would build $dir: ${targets[*]}"
  exit 0
}

# Extra needs are given as command:package pairs (xvfb-run:xvfb).
vantrel_install() {
  [ "${VANTREL_BUILD_DRY_RUN:-0}" = 1 ] && return 0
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

# Builds quietly: nothing at all when everything is up to date, one line saying what is
# being done otherwise; the compiler's output is shown only when the build fails (the whole
# of it stays in build/build.log). VANTREL_BUILD_VERBOSE=1 shows ninja's own lines.
vantrel_build() {
  vantrel_dry_run "$BUILD_DIR" "$@"
  local log="$BUILD_DIR/build.log"
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    echo "vantrel: first build into $BUILD_DIR (about 20 s on 15 cores, over 2 minutes on 2)..." >&2
    mkdir -p "$BUILD_DIR"
    # Line tables are debug information enough for stack traces and profiles (perf,
    # callgrind); the full kind makes every object seven times larger and every link slow.
    if ! cmake -S "$VANTREL_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >"$log" 2>&1; then
      cat "$log" >&2
      echo "vantrel: configuring the build failed (see above)" >&2
      return 1
    fi
  fi
  if [ "${VANTREL_BUILD_VERBOSE:-0}" = 1 ]; then
    cmake --build "$BUILD_DIR" "$@"
    return
  fi
  # One line as soon as real work starts (ninja's own up-to-date checks print nothing).
  local said=0 line
  : >"$log.new"
  set +e
  cmake --build "$BUILD_DIR" "$@" 2>&1 | while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log.new"
    if [ "$said" = 0 ] && [[ "$line" =~ ^\[[0-9]+/[0-9]+\]\ (Building|Linking) ]]; then
      echo "vantrel: building (the compiler's lines go to $log)..." >&2
      said=1
    fi
  done
  local status=${PIPESTATUS[0]}
  set -e
  mv "$log.new" "$log"
  if [ "$status" -ne 0 ]; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 60 >&2
    echo "vantrel: the build failed (the whole output is in $log)" >&2
    return 1
  fi
}

source "$VANTREL_ROOT/scripts/setup-web.sh"
