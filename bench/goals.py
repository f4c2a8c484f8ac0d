#!/usr/bin/env python3
"""Prints the benchmark goals with the figures of the last bench/run.sh and whether each was met.

    goals.py BUILD      (the folder where run.sh left its JSON files and time*.txt)
"""
import json, os, re, sys

MIB = 1024 * 1024
GDU = "gdu -n (all)"
CLI = "vornacle scan --json"
WINDOW = "scan_bench"


def medians(path):
    rows = json.load(open(path))["rows"]
    return {row["name"]: row["median_s"] for row in rows if "median_s" in row}


def peak_kib(path):
    with open(path) as report:
        return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report.read()).group(1))


def main():
    build = sys.argv[1]
    large = medians(os.path.join(build, "large.json"))
    small = medians(os.path.join(build, "small-wall.json"))
    empty = medians(os.path.join(build, "empty.json"))
    instructions = json.load(open(os.path.join(build, "small.json")))["instructions"]
    clean = json.load(open(os.path.join(build, "clean.json")))
    peak = peak_kib(os.path.join(build, "time-vornacle.txt")) * 1024
    peak_bench = peak_kib(os.path.join(build, "time.txt")) * 1024

    many = {items: (medians(os.path.join(build, items + ".json")),
                    peak_kib(os.path.join(build, "time-%s.txt" % items)) * 1024)
            for items in ("items20k", "items100k")}

    def ratio(name, top, bottom, limit, figures=None):
        return (name, figures or "%.3f s / %.3f s" % (top, bottom), top / bottom, limit)

    # (goal, figures, ratio or value, limit); a goal is met when the value is at most its limit.
    goals = [
        ratio("large tree, vornacle scan, x gdu (all threads)", large[CLI], large[GDU], 0.9),
        ratio("large tree, vornacle scan, x limit-1t", large[CLI], large["limit-1t"], 1.0),
        ("empty folder, vornacle scan, ms", "%.1f ms" % (empty[CLI] * 1000), empty[CLI] * 1000, 10.0),
        ratio("small tree, vornacle scan, x limit-1t", small[CLI], small["limit-1t"], 1.1),
        ratio("small tree, instructions with git's children, x limit-1t", instructions[CLI],
              instructions["limit-1t"], 2.0,
              "%.1f M / %.1f M" % (instructions[CLI] / 1e6, instructions["limit-1t"] / 1e6)),
        ("large tree, vornacle scan peak memory, MiB",
         "%.1f MiB (scan_bench %.1f MiB)" % (peak / MIB, peak_bench / MIB), peak / MIB, 64.0),
        ratio("large tree, the window's scan (scan_bench) x vornacle scan", large[WINDOW], large[CLI], 1.05),
        ratio("20,000 small projects, vornacle scan --json, x limit-1t", many["items20k"][0][CLI],
              many["items20k"][0]["limit-1t"], 1.0),
        ("20,000 small projects, vornacle scan --json peak memory, MiB",
         "%.1f MiB" % (many["items20k"][1] / MIB), many["items20k"][1] / MIB, 40.0),
        ("100,000 items, vornacle scan --json peak memory, MiB",
         "%.1f MiB" % (many["items100k"][1] / MIB), many["items100k"][1] / MIB, 48.0),
        ratio("vornacle clean --permanent, x scan + rm -rf", clean["median"]["clean_s"], clean["scan_plus_rm_s"],
              1.0),
    ]
    print("| goal | figures | ratio or value | limit | met |")
    print("|---|---|---|---|---|")
    for goal, figures, value, limit in goals:
        met = "met" if value <= limit else "not met"
        print("| %s | %s | %.2f | %s | %s |" % (goal, figures, value, limit, met))
    print("(the removal alone, clean - scan: %.2f s against rm -rf %.2f s, %.2f x)" %
          (clean["removal_s"], clean["median"]["rm_s"], clean["removal_s"] / clean["median"]["rm_s"]))
    if "scan_bench-no-git" in instructions:
        print("(instructions: scan_bench %.1f M, without git %.1f M)" %
              (instructions[WINDOW] / 1e6, instructions["scan_bench-no-git"] / 1e6))


if __name__ == "__main__":
    main()
