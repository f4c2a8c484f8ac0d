#!/usr/bin/env python3
"""Makes a tree of many small idle projects, for the scans whose cost is per item rather than per file.

    many_items.py DEST --projects N [--items-per-project K]

Every project is DEST/gNNN/pNNNNNN with a package.json and K recognised folders (node_modules, then
.next, .nuxt, .output, .svelte-kit, ...), each holding one sparse 2 MiB file, so each is one item of
2 MiB. No project has a repository, so the repository search climbs the whole way for each one, and
every entry is dated 60 days back, so each item is idle and pre-selected. Projects sit 1,000 to a
group folder. Prints the number of projects, items and entries made.
"""
import argparse
import os
import time

FOLDERS = ["node_modules", ".next", ".nuxt", ".output", ".svelte-kit", ".angular", ".turbo",
           ".parcel-cache"]
ITEM_BYTES = 2 * 1024 * 1024
PER_GROUP = 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dest")
    parser.add_argument("--projects", type=int, required=True)
    parser.add_argument("--items-per-project", type=int, default=1, choices=range(1, len(FOLDERS) + 1))
    a = parser.parse_args()
    old = time.time() - 60 * 86400
    entries = 0
    for p in range(a.projects):
        group = os.path.join(a.dest, "g%03d" % (p // PER_GROUP))
        if p % PER_GROUP == 0:
            os.makedirs(group, exist_ok=True)
            entries += 1
        project = os.path.join(group, "p%06d" % p)
        os.mkdir(project)
        with open(os.path.join(project, "package.json"), "w") as f:
            f.write('{"name": "p%d"}\n' % p)
        for name in FOLDERS[:a.items_per_project]:
            folder = os.path.join(project, name)
            os.mkdir(folder)
            with open(os.path.join(folder, "index.js"), "wb") as f:
                f.truncate(ITEM_BYTES)
            for path in (os.path.join(folder, "index.js"), folder):
                os.utime(path, (old, old))
        os.utime(os.path.join(project, "package.json"), (old, old))
        os.utime(project, (old, old))
        entries += 2 + 2 * a.items_per_project
    print({"dest": a.dest, "projects": a.projects, "items": a.projects * a.items_per_project,
           "entries": entries})


if __name__ == "__main__":
    main()
