#!/bin/sh
# Benchmarks the scan engine and the real binary against the minimal single-thread walker and gdu,
# and permanent clearing against rm -rf; ends with the goals and whether each was met.
#   wall time on the large tree (`vornacle scan --json` end to end, and scan_bench, which consumes
#   the scan as the window's tick does) against limit on one thread and gdu on all cores,
#   wall time on the small tree and on an empty folder,
#   user-space instructions on the small tree with git's children, peak memory on the large tree,
#   `vornacle clean --yes --permanent` against rm -rf of the same folders on two copies of a tree.
# "scan_bench-no-git" runs without git on the search path, which shows the walk without the
# uncommitted-change checks (git runs twice per idle repository).
#   bench/run.sh            (trees under /tmp/vb, build under build-bench; nothing of this runs in CI)
# Every comparison runs its commands in turn, round after round (the kit's bench.py), so that the
# load of a shared machine falls on all of them alike.
# VORNACLE_BENCH_RUNS (5) rounds of the wall-time run, VORNACLE_BENCH_CLEAN_FILES (50000) files in
# each copy of the clearing tree, VORNACLE_BENCH_CLEAN_ROUNDS (5) rounds of the clearing run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
kit=${VORNACLE_BENCH_KIT:-/work/shared/bench}
trees=${VORNACLE_BENCH_TREES:-/tmp/vb}
build=${VORNACLE_BENCH_BUILD:-$source_dir/build-bench}
runs=${VORNACLE_BENCH_RUNS:-5}
clean_files=${VORNACLE_BENCH_CLEAN_FILES:-50000}
clean_rounds=${VORNACLE_BENCH_CLEAN_ROUNDS:-5}

echo "== free space under $(dirname "$trees")"
df -h "$(dirname "$trees")"

mkdir -p "$trees"
for scale in small large; do
  if [ ! -d "$trees/$scale" ]; then
    echo "== making the $scale tree (seed 1)"
    python3 "$kit/make_tree.py" "$trees/$scale" --scale "$scale" --seed 1
  fi
done
# Many small idle projects: 20,000 of one item each, and 25,000 of four (100,000 items).
if [ ! -d "$trees/items20k" ]; then
  python3 "$here/many_items.py" "$trees/items20k" --projects 20000
fi
if [ ! -d "$trees/items100k" ]; then
  python3 "$here/many_items.py" "$trees/items100k" --projects 25000 --items-per-project 4
fi

echo "== building limit, scan_bench and vornacle (Release, -O2)"
mkdir -p "$build"
g++ -O2 -std=c++17 -pthread -o "$build/limit" "$kit/limit.cpp"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVORNACLE_TESTS=OFF >/dev/null
cmake --build "$build" --target scan_bench vornacle
if ! command -v gdu >/dev/null; then apt-get install -y gdu >/dev/null; fi
bench="$build/bench/scan_bench"
vornacle="$build/src/main/vornacle"
"$bench" "$trees/small"

# The binary reads its settings and writes its totals under the home folder: never the real one.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state"

# The window's tick waits for the scan's progress at most 120 ms at a time, as scan_bench does by
# default; scan_bench therefore stands in for the window's scan.
echo "== wall time, large tree, one root"
python3 "$kit/bench.py" "$trees/large" --limit "$build/limit" --runs "$runs" --only "limit-1t,gdu -n (all)" \
  --cmd "vornacle scan --json=$vornacle scan {tree} --json >/dev/null" \
  --cmd "scan_bench=$bench {tree}" \
  --json "$build/large.json"

echo "== wall time, small tree and an empty folder"
python3 "$kit/bench.py" "$trees/small" --limit "$build/limit" --runs 9 --only limit-1t \
  --cmd "vornacle scan --json=$vornacle scan {tree} --json >/dev/null" \
  --json "$build/small-wall.json"
empty=$(mktemp -d)
python3 "$kit/bench.py" "$empty" --limit "$build/limit" --runs 21 --only limit-1t \
  --cmd "vornacle scan --json=$vornacle scan {tree} --json >/dev/null" \
  --json "$build/empty.json"
rmdir "$empty"

echo "== wall time and peak memory, many small items"
for items in items20k items100k; do
  python3 "$kit/bench.py" "$trees/$items" --limit "$build/limit" --runs "$runs" --only limit-1t \
    --cmd "vornacle scan --json=$vornacle scan {tree} --json >/dev/null" \
    --json "$build/$items.json"
  /usr/bin/time -v "$vornacle" scan "$trees/$items" --json 2>"$build/time-$items.txt" >/dev/null
  grep -E "Maximum resident set size" "$build/time-$items.txt" | sed "s/^/vornacle, $items: /"
done

echo "== instructions, small tree (every child process included)"
python3 "$here/instructions.py" "$build/small.json" "$trees/small" "limit-1t=$build/limit -q {tree}" \
  "vornacle scan --json=$vornacle scan {tree} --json >/dev/null" \
  "scan_bench=$bench {tree}" "scan_bench-no-git=env PATH=/nonexistent $bench {tree}"

echo "== peak memory, large tree"
if [ ! -x /usr/bin/time ]; then apt-get install -y time >/dev/null; fi
/usr/bin/time -v "$bench" "$trees/large" 2>"$build/time.txt"
grep -E "Maximum resident set size|Elapsed" "$build/time.txt"
/usr/bin/time -v "$vornacle" scan "$trees/large" --json 2>"$build/time-vornacle.txt" >/dev/null
grep -E "Maximum resident set size" "$build/time-vornacle.txt" | sed 's/^/vornacle: /'
/usr/bin/time -v "$build/limit" -q "$trees/large" 2>"$build/time-limit.txt"
grep -E "Maximum resident set size" "$build/time-limit.txt" | sed 's/^/limit: /'

echo "== permanent clearing against rm -rf, two copies of a $clean_files-file tree"
python3 "$here/clean_bench.py" "$vornacle" "$kit" "$trees" --files "$clean_files" --rounds "$clean_rounds" \
  --json "$build/clean.json"

echo "== goals"
python3 "$here/goals.py" "$build"
