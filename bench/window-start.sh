#!/usr/bin/env bash
# The game's start in a window against the floor (bench/floor/BareWindow.cpp): the CPU time
# of a whole run to its first frame and exit, the two alternated in one virtual screen.
#   bench/window-start.sh [WxH] [RUNS]       (default 1080x1920, 10 runs each)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$root/build}"
size="${1:-1080x1920}"
runs="${2:-10}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy  # the sound device is measured elsewhere
xvfb-run -a -s "-screen 0 1200x2200x24" python3 - "$runs" "$build" "$size" "$data" <<'PY'
import resource, statistics, subprocess, sys
runs, build, size, data = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
commands = {
    "bare SDL + GLES window": [f"{build}/vantrel-bare-window", size],
    "vantrel, first frame": [f"{build}/vantrel", "--window", size, "--frames", "1", "--data-dir", data],
}
times = {name: [] for name in commands}
for _ in range(runs):
    for name, cmd in commands.items():
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times[name].append(1000 * (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime))
floor = statistics.median(times["bare SDL + GLES window"])
for name, t in times.items():
    m = statistics.median(t)
    print(f"{name:24s} median {m:7.1f} ms of CPU  ({m / floor:.2f} x the floor)")
PY
