#!/bin/sh
# Benchmarks the folder walk of the scan engine against the minimal single-thread walker:
# wall time on the large tree, instructions on the small tree, peak memory on the large tree.
# "scan_bench-no-git" runs without git on the search path, which shows the walk without the
# uncommitted-change checks (git runs once per idle repository).
#   bench/run.sh            (trees under /tmp/vb, build under build-bench; nothing of this runs in CI)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
kit=${VORNACLE_BENCH_KIT:-/work/shared/bench}
trees=${VORNACLE_BENCH_TREES:-/tmp/vb}
build=${VORNACLE_BENCH_BUILD:-$source_dir/build-bench}
runs=${VORNACLE_BENCH_RUNS:-5}

echo "== free space under $(dirname "$trees")"
df -h "$(dirname "$trees")"

mkdir -p "$trees"
for scale in small large; do
  if [ ! -d "$trees/$scale" ]; then
    echo "== making the $scale tree (seed 1)"
    python3 "$kit/make_tree.py" "$trees/$scale" --scale "$scale" --seed 1
  fi
done

echo "== building limit and scan_bench (Release, -O2)"
mkdir -p "$build"
g++ -O2 -std=c++17 -pthread -o "$build/limit" "$kit/limit.cpp"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVORNACLE_TESTS=OFF >/dev/null
cmake --build "$build" --target scan_bench
bench="$build/bench/scan_bench"
"$bench" "$trees/small"

echo "== wall time, large tree"
python3 "$kit/bench.py" "$trees/large" --limit "$build/limit" --runs "$runs" --only limit-1t \
  --cmd "scan_bench=$bench {tree}" --cmd "scan_bench-no-git=env PATH=/nonexistent $bench {tree}" \
  --json "$build/large.json"

echo "== instructions, small tree"
python3 "$kit/bench.py" "$trees/small" --limit "$build/limit" --runs 3 --only limit-1t --instr \
  --cmd "scan_bench=$bench {tree}" --cmd "scan_bench-no-git=env PATH=/nonexistent $bench {tree}" \
  --json "$build/small.json"

echo "== peak memory, large tree"
if [ ! -x /usr/bin/time ]; then apt-get install -y time >/dev/null; fi
/usr/bin/time -v "$bench" "$trees/large" 2>"$build/time.txt"
grep -E "Maximum resident set size|Elapsed" "$build/time.txt"
/usr/bin/time -v "$build/limit" -q "$trees/large" 2>"$build/time-limit.txt"
grep -E "Maximum resident set size" "$build/time-limit.txt" | sed 's/^/limit: /'
