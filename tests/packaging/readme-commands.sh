#!/usr/bin/env bash
# Checks that each command README.md and docs/ give works after the command before it on a
# fresh clone: every program they run from build/ is made by ./play's build (or by ./test's,
# where the text says "built by `./test`"), and every file of the page README lists under
# build-web/web/ is made by ./play --web's build.
#   readme-commands.sh native SOURCE BUILD   the desktop build's programs
#   readme-commands.sh web SOURCE BUILD      the browser build's page
# The scripts are asked what they build (VANTREL_BUILD_DRY_RUN=1: nothing is built or
# started), and the build graph in BUILD says what those targets make: a file is made when
# the command that writes it is among the commands of those targets.
set -euo pipefail
mode="$1"
src="$(cd "$2" && pwd)"
build="$(cd "$3" && pwd)"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The targets a script would build, from its dry run.
targets_of() {
  local line
  line=$(VANTREL_BUILD_DRY_RUN=1 VANTREL_BUILD_DIR="$build" VANTREL_WEB_BUILD_DIR="$build" "$@")
  case "$line" in
    "vantrel: would build $build: "*) echo "${line#"vantrel: would build $build: "}" ;;
    *) echo "FAIL: '$*' did not say what it builds: $line" >&2; exit 1 ;;
  esac
}

# Every command the given targets run, one a line.
commands_of() {
  # shellcheck disable=SC2086
  ninja -C "$build" -t commands $1
}

# Whether building TARGETS makes FILE (a path in the build folder).
makes() {
  local targets="$1" file="$2" own
  own=$(ninja -C "$build" -t commands "$file" 2>/dev/null | tail -n 1) || return 1
  [ -n "$own" ] || return 1
  grep -qxF -- "$own" <<<"$(commands_of "$targets")"
}

if [ "$mode" = native ]; then
  play=$(targets_of "$src/play")
  test=$(targets_of "$src/test")
  checked=0
  for doc in README.md docs/levels.md docs/script.md; do
    [ -f "$src/$doc" ] || continue
    # file:line:program for every program run from build/
    while IFS=: read -r line name; do
      by=./play targets="$play"
      if grep -qE "\`build/$name\`,? \(?built by \`\./test\`" "$src/$doc"; then
        by=./test targets="$test"
      fi
      checked=$((checked + 1))
      makes "$targets" "$name" || fail "$doc:$line: build/$name is not made by $by (it builds: $targets)"
    done < <(grep -noE 'build/vantrel(-[a-z]+)*([^-a-z_./]|$)' "$src/$doc" |
             sed -E 's|^([0-9]+):build/([-a-z]+).*|\1:\2|' | sort -t: -k2 -u)
  done
  [ "$checked" -gt 0 ] || fail "no build/ program found in README.md: the check reads nothing"
elif [ "$mode" = web ]; then
  web=$(targets_of "$src/play" --web)
  # "copy the folder `build-web/web/` ...: `index.html`, `page.js`, ... and `icons/`."
  files=$(tr '\n' ' ' <"$src/README.md" | grep -oE 'copy the folder `build-web/web/`[^:]*:[^.]*(\.[a-z]+`[^.]*)*\.' |
          grep -oE '`[^`]+`' | tr -d '`' | grep -v '^build-web/' || true)
  [ -n "$files" ] || fail "README.md lists no files of build-web/web/: the check reads nothing"
  for file in $files; do
    if [ "${file%/}" != "$file" ]; then
      # A folder: something in it must be made.
      found=0
      for made in $(ninja -C "$build" -t targets all | cut -d: -f1 | grep "^web/$file" || true); do
        makes "$web" "$made" && found=1
      done
      [ "$found" = 1 ] || fail "README.md: nothing in build-web/web/$file is made by ./play --web (it builds: $web)"
    else
      makes "$web" "web/$file" || fail "README.md: build-web/web/$file is not made by ./play --web (it builds: $web)"
    fi
  done
  # ./play --web serves the folder: the page at / is index.html.
  makes "$web" web/index.html || fail "./play --web makes no index.html: its server would answer / with 404"
else
  echo "usage: readme-commands.sh native|web SOURCE BUILD" >&2
  exit 2
fi
[ "$failures" = 0 ] || exit 1
echo "ok: README's commands find what the command before them built ($mode)"
