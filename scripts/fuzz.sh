#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ (built by the sanitizer build, build-asan/) on their seeds
# (fuzz/corpus/<target>/, read only) plus what earlier runs found (build-asan/fuzz/corpus/).
#   scripts/fuzz.sh [SECONDS [TARGET...]]    each target for SECONDS (default 20)
#   scripts/fuzz.sh 3600                      the longer run, one hour each
# A crash, hang or sanitizer report fails the run; the input is kept in build-asan/fuzz/
# crashes/ (add it to tests/ as a case, and to fuzz/corpus/ as a seed, once mended).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/sanitize.sh"
seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(LevelFile LevelPlay Save StageList PlayScript CommandLine)
vantrel_asan_build --target $(printf 'fuzz-%s ' "${targets[@]}")
vantrel_asan_env
export ASAN_OPTIONS="$ASAN_OPTIONS:detect_stack_use_after_return=0"
out="$ASAN_BUILD_DIR/fuzz"
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
  maxlen=65536
  [ "$t" = CommandLine ] && maxlen=4096
  log="$out/$t.log"
  # The game's own inputs are never larger than a level file (1 MiB); 64 KiB covers every
  # shape of them and keeps each run quick.
  if "$ASAN_BUILD_DIR/fuzz/fuzz-$t" "$out/corpus/$t" "$VANTREL_ROOT/fuzz/corpus/$t" \
      -max_total_time="$seconds" -max_len="$maxlen" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$out/crashes/$t/" -print_final_stats=1 >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    echo "fuzz $t: ${runs} runs in ${seconds} s, ${cov:-cov: ?}, no crash"
  else
    failed=1
    echo "fuzz $t: FAILED (see $log; inputs in $out/crashes/$t/)"
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal' "$log" | head -5
  fi
done
exit $failed
