#!/bin/sh
# The scan of one tree started from the window against `vornacle scan` of the same tree: wall time,
# the two alternating, medians of VORNACLE_BENCH_RUNS (5). Both in a temporary home, git on the path.
#   bench/window_scan.sh TREE [BUILD]   (BUILD: a build folder with the window; default build-bench)
# The window's figure runs from the main window's opening until its tick has taken the whole scan,
# so it carries the window's start and up to one 120 ms tick; the command line's runs from the start
# of the process to its end and carries its own 100 ms polling.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tree=$1
build=${2:-$(dirname "$here")/build-bench}
runs=${VORNACLE_BENCH_RUNS:-5}
cmake --build "$build" --target vornacle window_scan_bench >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export VORNACLE_UPDATE_URL=http://127.0.0.1:9/latest.json
python3 - "$build" "$tree" "$runs" <<'PY'
import statistics, subprocess, sys, time
build, tree, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
cli, window = [], []
for _ in range(runs):
    start = time.monotonic()
    out = subprocess.run([f"{build}/src/main/vornacle", "scan", tree, "--json"], check=True,
                         capture_output=True).stdout
    cli.append(time.monotonic() - start)
    line = subprocess.run([f"{build}/bench/window_scan_bench", tree], check=True, capture_output=True,
                          text=True).stdout.strip()
    fields = dict(part.split("=") for part in line.split())
    window.append(float(fields["seconds"]))
items = out.count(b'"path"')
print(f"vornacle scan --json: median {statistics.median(cli):.3f} s of {runs} ({items} items)")
print(f"window:               median {statistics.median(window):.3f} s of {runs} ({fields['items']} items)")
print(f"window / command line: {statistics.median(window) / statistics.median(cli):.3f}")
PY
