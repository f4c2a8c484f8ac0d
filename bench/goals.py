#!/usr/bin/env python3
"""Prints the benchmark goals with the figures of the last bench/run.sh and whether each was met.

    goals.py BUILD      (the folder where run.sh left large.json, small.json, time*.txt, clean.json)
"""
import json, os, re, sys

MIB = 1024 * 1024


def median_of(rows, name):
    return next(row["median_s"] for row in rows if row["name"] == name)


def peak_kib(path):
    with open(path) as report:
        return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report.read()).group(1))


def main():
    build = sys.argv[1]
    large = json.load(open(os.path.join(build, "large.json")))
    small = json.load(open(os.path.join(build, "small.json")))
    clean = json.load(open(os.path.join(build, "clean.json")))

    limit_s = median_of(large["rows"], "limit-1t")
    scan_s = median_of(large["rows"], "scan_bench")
    binary_s = median_of(large["rows"], "vornacle scan --json")
    instructions = small["instructions"]
    peak = peak_kib(os.path.join(build, "time.txt")) * 1024
    peak_binary = peak_kib(os.path.join(build, "time-vornacle.txt")) * 1024
    clean_s = clean["median"]["clean_s"]
    both_s = clean["scan_plus_rm_s"]
    # (goal, figures, ratio or value, limit); a goal is met when the ratio is at most its limit.
    goals = [
        ("scan_bench wall, large tree, x limit-1t",
         "%.2f s / %.2f s" % (scan_s, limit_s), scan_s / limit_s, 1.25),
        ("vornacle scan --json wall, large tree, x limit-1t",
         "%.2f s / %.2f s" % (binary_s, limit_s), binary_s / limit_s, 1.3),
        ("scan_bench instructions, small tree, x limit-1t",
         "%.1f M / %.1f M" % (instructions["scan_bench"] / 1e6, instructions["limit-1t"] / 1e6),
         instructions["scan_bench"] / instructions["limit-1t"], 2.0),
        ("scan_bench peak memory, large tree, MiB",
         "%.1f MiB (vornacle %.1f MiB)" % (peak / MIB, peak_binary / MIB), peak / MIB, 64.0),
        ("vornacle clean --permanent, x scan + rm -rf",
         "%.2f s / %.2f s" % (clean_s, both_s), clean_s / both_s, 1.0),
    ]
    print("| goal | figures | ratio | limit | met |")
    print("|---|---|---|---|---|")
    for goal, figures, ratio, limit in goals:
        met = "yes" if ratio <= limit else "NO"
        print("| %s | %s | %.2f | %s | %s |" % (goal, figures, ratio, limit, met))
    print("(the removal alone, clean - scan: %.2f s against rm -rf %.2f s, %.2f x)" %
          (clean["removal_s"], clean["median"]["rm_s"], clean["removal_s"] / clean["median"]["rm_s"]))


if __name__ == "__main__":
    main()
