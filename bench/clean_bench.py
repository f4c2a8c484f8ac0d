#!/usr/bin/env python3
"""Times `vornacle clean --yes --permanent` against `rm -rf` of the same folders.

    clean_bench.py VORNACLE KIT TREES [--files N] [--rounds R] [--json OUT]

Each round makes two copies of the same generated tree (make_tree.py --files N --seed 1; the digests
must match). In one copy the folders that `vornacle scan --json` lists are removed with one `rm -rf`;
the other copy is cleared by `vornacle clean --yes --permanent`, which scans the tree itself first.
So the like-for-like comparison is clean against scan + rm -rf; the removal alone is estimated as
clean - scan. Both removal timings end with a sync, so work the file system defers is counted for the
way that caused it. The rounds alternate which copy goes first. Afterwards both copies must hold exactly the
same entries, so both ways removed the same folders.

HOME and XDG_* point into a temporary folder, so no real settings or totals are read or written.
"""
import argparse, json, os, shutil, statistics, subprocess, sys, tempfile, time

# Everything the scan lists must be cleared: no idle age limit, and the items marked "check before
# clearing" and those of repositories with uncommitted changes included.
CLEAN_OPTIONS = ["--yes", "--permanent", "--older-than", "0d", "--include-review", "--include-dirty",
                 "--json"]


def make_copy(kit, dest, files):
    if os.path.exists(dest):
        shutil.rmtree(dest)
    out = subprocess.run([sys.executable, os.path.join(kit, "make_tree.py"), dest, "--files", str(files),
                          "--seed", "1"], check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])["digest"]


def timed(argv, env, then_sync=False):
    start = time.perf_counter()
    result = subprocess.run(argv, env=env, capture_output=True, text=True)
    if then_sync:
        # A removal leaves work to the file system's journal (freeing blocks, discards); the sync
        # counts it for the way that caused it, instead of for whatever runs next.
        os.sync()
    return time.perf_counter() - start, result


def entries(tree):
    """Every path below the tree, relative to it, links not followed."""
    found = set()
    for folder, subfolders, names in os.walk(tree):
        for name in subfolders + names:
            found.add(os.path.relpath(os.path.join(folder, name), tree))
    return found


def scan_then_rm(vornacle, tree, env):
    scan_s, scan = timed([vornacle, "scan", tree, "--json"], env)
    if scan.returncode != 0:
        sys.exit("scan failed: %s" % scan.stderr)
    items = json.loads(scan.stdout)
    # The clean takes an item without an idle age only when it is a shared one; a scan of a folder
    # lists no shared items, so such items would stay and must stay here too.
    paths = [item["path"] for item in items if item["idle_days"] is not None]
    rm_s, rm = timed(["rm", "-rf", "--"] + paths, env, then_sync=True)
    if rm.returncode != 0:
        sys.exit("rm -rf failed: %s" % rm.stderr)
    return scan_s, rm_s, [os.path.relpath(p, tree) for p in paths]


def clean(vornacle, tree, env):
    clean_s, result = timed([vornacle, "clean", tree] + CLEAN_OPTIONS, env, then_sync=True)
    items = json.loads(result.stdout) if result.stdout.strip() else []
    failed = [item for item in items if not item.get("cleared")]
    if result.returncode != 0 or failed:
        sys.exit("clean failed (exit %d): %s %s" % (result.returncode, failed[:3], result.stderr))
    return clean_s, [os.path.relpath(item["path"], tree) for item in items]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("vornacle")
    parser.add_argument("kit")
    parser.add_argument("trees")
    parser.add_argument("--files", type=int, default=200000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="vornacle-clean-bench-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"))
    by_rm = os.path.join(args.trees, "clean-by-rm")
    by_vornacle = os.path.join(args.trees, "clean-by-vornacle")
    rounds = []
    for number in range(args.rounds):
        digests = {make_copy(args.kit, by_rm, args.files), make_copy(args.kit, by_vornacle, args.files)}
        if len(digests) != 1:
            sys.exit("the two copies differ: %s" % digests)
        # Writing the trees back to disk must not land in either timing.
        os.sync()
        if number % 2 == 0:
            scan_s, rm_s, rm_paths = scan_then_rm(args.vornacle, by_rm, env)
            clean_s, cleaned = clean(args.vornacle, by_vornacle, env)
        else:
            clean_s, cleaned = clean(args.vornacle, by_vornacle, env)
            scan_s, rm_s, rm_paths = scan_then_rm(args.vornacle, by_rm, env)
        if sorted(cleaned) != sorted(rm_paths):
            sys.exit("clean and scan list different folders")
        if entries(by_rm) != entries(by_vornacle):
            sys.exit("the copies differ after removal")
        rounds.append({"scan_s": scan_s, "rm_s": rm_s, "clean_s": clean_s, "folders": len(cleaned)})
        print("round %d: %d folders, scan %.3f s, rm -rf %.3f s, clean %.3f s" %
              (number + 1, len(cleaned), scan_s, rm_s, clean_s), file=sys.stderr)
    shutil.rmtree(by_rm)
    shutil.rmtree(by_vornacle)
    shutil.rmtree(home)

    median = {key: statistics.median(r[key] for r in rounds) for key in ("scan_s", "rm_s", "clean_s")}
    removal = statistics.median(r["clean_s"] - r["scan_s"] for r in rounds)
    both = statistics.median(r["scan_s"] + r["rm_s"] for r in rounds)
    print("| measure (median of %d rounds, %d files) | s |" % (len(rounds), args.files))
    print("|---|---|")
    print("| vornacle scan --json | %.3f |" % median["scan_s"])
    print("| rm -rf of the listed folders | %.3f |" % median["rm_s"])
    print("| scan + rm -rf | %.3f |" % both)
    print("| vornacle clean --yes --permanent | %.3f (%.2f x scan + rm -rf) |" % (median["clean_s"],
                                                                            median["clean_s"] / both))
    print("| clean - scan (the removal alone) | %.3f (%.2f x rm -rf) |" % (removal, removal / median["rm_s"]))
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"files": args.files, "rounds": rounds, "median": median,
                       "scan_plus_rm_s": both, "removal_s": removal}, out, indent=2)


if __name__ == "__main__":
    main()
