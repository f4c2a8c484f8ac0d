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

    clean_bench.py VORNACLE KIT TREES --kept-preview N [--kept K] [--rounds R] [--json OUT]

Times instead the preview `vornacle clean TREE --older-than 0d --json` (nothing removed) of a tree of
N idle projects, each with a package.json and a node_modules folder, with no kept paths and with K
kept folders (default 2,000) in the settings, in turn round after round. The kept folders exist
beside the projects and hold none of them, so both previews list the same N items and the difference
is the kept test alone.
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


def make_projects(tree, count, kept):
    """`count` projects idle since 2020 and `kept` empty folders beside them; made once and reused."""
    marker = os.path.join(tree, ".made-%d-%d-v2" % (count, kept))
    if os.path.exists(marker):
        return
    if os.path.exists(tree):
        shutil.rmtree(tree)
    old = time.mktime((2020, 1, 1, 0, 0, 0, 0, 0, -1))
    for i in range(count):
        project = os.path.join(tree, "project-%d" % i)
        os.makedirs(os.path.join(project, "node_modules", "left-pad"))
        with open(os.path.join(project, "package.json"), "w") as out:
            out.write("{}\n")
        # Sparse, so that the folder passes the smallest item size without taking the disk.
        with open(os.path.join(project, "node_modules", "left-pad", "index.js"), "w") as out:
            out.truncate(2 << 20)
        for folder, subfolders, names in os.walk(project, topdown=False):
            for entry in subfolders + names:
                os.utime(os.path.join(folder, entry), (old, old))
            os.utime(folder, (old, old))
    for i in range(kept):
        os.makedirs(os.path.join(tree, "kept-%d" % i))
    open(marker, "w").close()


def kept_preview(args, env):
    tree = os.path.join(args.trees, "kept-preview")
    make_projects(tree, args.kept_preview, args.kept)
    settings = os.path.join(env["XDG_CONFIG_HOME"], "Vornacle", "auto.json")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    kept = [os.path.join(tree, "kept-%d" % i) for i in range(args.kept)]
    times = {0: [], args.kept: []}
    for number in range(args.rounds):
        for count in ([0, args.kept] if number % 2 == 0 else [args.kept, 0]):
            with open(settings, "w") as out:
                json.dump({"keep": kept[:count]}, out)
            seconds, result = timed([args.vornacle, "clean", tree, "--older-than", "0d", "--json"], env)
            listed = len(json.loads(result.stdout)) if result.returncode == 0 else -1
            if listed != args.kept_preview:
                sys.exit("the preview with %d kept paths listed %d items: %s" % (count, listed, result.stderr))
            times[count].append(seconds)
            print("round %d: %5d kept paths, %.3f s" % (number + 1, count, seconds), file=sys.stderr)
    none, some = statistics.median(times[0]), statistics.median(times[args.kept])
    print("| clean preview of %d items (median of %d rounds) | s |" % (args.kept_preview, args.rounds))
    print("|---|---|")
    print("| no kept paths | %.3f |" % none)
    print("| %d kept paths | %.3f (%.2f x) |" % (args.kept, some, some / none))
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"items": args.kept_preview, "kept": args.kept, "seconds": {str(k): v for k, v in times.items()}},
                      out, indent=2)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("vornacle")
    parser.add_argument("kit")
    parser.add_argument("trees")
    parser.add_argument("--files", type=int, default=200000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json")
    parser.add_argument("--kept-preview", type=int, default=0)
    parser.add_argument("--kept", type=int, default=2000)
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="vornacle-clean-bench-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"))
    if args.kept_preview:
        kept_preview(args, env)
        shutil.rmtree(home)
        return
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
