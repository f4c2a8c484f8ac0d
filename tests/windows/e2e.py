#!/usr/bin/env python3
"""The command line of vornacle.exe run under Wine on fixture trees inside the prefix's drive C:.

Run by tools/test-windows, which makes a throw-away prefix and points HOME, XDG_DATA_HOME and
WINEPREFIX into a temporary folder. Known folders come from the prefix: the user profile is
C:\\users\\<user>, the settings live in its AppData\\Roaming\\Vornacle, and Wine's Recycle Bin puts what
it is given into $XDG_DATA_HOME/Trash/files.
"""
import argparse
import concurrent.futures
import getpass
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

MIB = 1 << 20
DAY = 86_400

ARGS = None  # set in main()


def wine_prefix():
    return os.environ["WINEPREFIX"]


def drive_c():
    return os.path.join(wine_prefix(), "drive_c")


def profile_user():
    users = os.path.join(drive_c(), "users")
    name = getpass.getuser()
    if os.path.isdir(os.path.join(users, name)):
        return name
    others = sorted(n for n in os.listdir(users) if n != "Public")
    if not others:
        raise RuntimeError("the Wine prefix has no user profile")
    return others[0]


def unix_profile():
    return os.path.join(drive_c(), "users", profile_user())


def windows_path(unix_path):
    """C:\\... for a path under the prefix's drive_c."""
    relative = os.path.relpath(unix_path, drive_c())
    if relative.startswith(".."):
        raise ValueError(unix_path + " is not on drive C:")
    return "C:\\" + relative.replace("/", "\\") if relative != "." else "C:\\"


def detach_profile_from_home():
    """Wine links the profile's Desktop, Documents, Downloads ... to the Unix home. Plain folders
    keep the scans of installers and shared places inside the prefix."""
    profile = unix_profile()
    for name in os.listdir(profile):
        path = os.path.join(profile, name)
        if os.path.islink(path):
            os.unlink(path)
            os.mkdir(path)


def set_age(path, days_ago):
    when = time.time() - days_ago * DAY
    os.utime(path, (when, when), follow_symlinks=False)


def sized_file(path, size, days_ago=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.truncate(size)
    if days_ago is not None:
        set_age(path, days_ago)
    return path


def make_project(root, relative, project_file, folder, size, days_ago):
    """A project folder with its project file and a recognised folder of `size` bytes, all last
    touched `days_ago` days ago (inner entries first: each new entry changes its folder's time)."""
    project = os.path.join(root, relative)
    os.makedirs(project, exist_ok=True)
    with open(os.path.join(project, project_file), "w") as out:
        out.write("{}\n")
    sized_file(os.path.join(project, folder, "payload.bin"), size, days_ago)
    for name in os.listdir(project):
        set_age(os.path.join(project, name), days_ago)
    set_age(project, days_ago)
    return project


class Finished:
    def __init__(self, completed):
        self.exit_code = completed.returncode
        self.out = completed.stdout.decode("utf-8", "replace")
        self.err = completed.stderr.decode("utf-8", "replace")

    def json(self):
        return json.loads(self.out)

    def __repr__(self):
        return f"exit {self.exit_code}\nout: {self.out}\nerr: {self.err}"


class WineCase(unittest.TestCase):
    """A fresh code folder, settings folder, Recycle Bin and stand-in folder for every test."""

    def setUp(self):
        self.profile = unix_profile()
        self.code_dir = os.path.join(self.profile, "code")
        self.data_dir = os.path.join(self.profile, "AppData", "Roaming", "Vornacle")
        self.local_dir = os.path.join(self.profile, "AppData", "Local")
        self.trash_files = os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files")
        self.stand_ins = os.path.join(drive_c(), "stand-ins")
        self.outside = os.path.join(drive_c(), "outside")
        for path in (self.code_dir, self.data_dir, self.stand_ins, self.outside,
                     os.path.join(os.environ["XDG_DATA_HOME"], "Trash"),
                     os.path.join(self.local_dir, "npm-cache"),
                     os.path.join(self.profile, ".cargo")):
            remove(path)
        os.makedirs(self.code_dir)
        # A desktop's data folder exists; without it Wine has no Recycle Bin to move things to.
        os.makedirs(os.environ["XDG_DATA_HOME"], exist_ok=True)
        self.wine_path = ""

    def code(self, relative=""):
        path = os.path.join(self.code_dir, relative) if relative else self.code_dir
        return windows_path(path)

    def run_vornacle(self, *arguments, overrides=None):
        environment = dict(os.environ)
        environment.update(overrides or {})
        environment["WINEPATH"] = self.wine_path
        environment["VORNACLE_DOCKER_LOG"] = windows_path(os.path.join(self.stand_ins, "docker.log"))
        completed = subprocess.run([ARGS.wine_run, ARGS.exe, *arguments], env=environment,
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        return Finished(completed)

    def write_settings(self, settings):
        os.makedirs(self.data_dir, exist_ok=True)
        with open(os.path.join(self.data_dir, "auto.json"), "w") as out:
            json.dump(settings, out, indent=2)

    def data(self, name):
        with open(os.path.join(self.data_dir, name)) as source:
            return json.load(source)

    def standard_projects(self):
        # app: node_modules 2 MiB, idle 40 days; crate: target 3 MiB, idle 50 days;
        # fresh: node_modules 4 MiB, touched today (too young to clear).
        make_project(self.code_dir, "app", "package.json", "node_modules", 2 * MIB, 40.5)
        make_project(self.code_dir, "crate", "Cargo.toml", "target", 3 * MIB, 50.5)
        make_project(self.code_dir, "fresh", "package.json", "node_modules", 4 * MIB, 0)


def remove(path):
    """Removes a fixture, read-only entries included, without following links."""
    if os.path.islink(path) or os.path.isfile(path):
        os.unlink(path)
        return
    if not os.path.isdir(path):
        return
    for folder, folders, files in os.walk(path):
        os.chmod(folder, 0o755)
        for name in folders:
            full = os.path.join(folder, name)
            if not os.path.islink(full):
                os.chmod(full, 0o755)
    shutil.rmtree(path)


class ScanTests(WineCase):
    def test_scan_json_lists_project_items_with_windows_paths(self):
        self.standard_projects()
        run = self.run_vornacle("scan", self.code(), "--json")
        self.assertEqual(run.exit_code, 0, run)
        items = run.json()
        self.assertEqual([item["path"] for item in items],
                         [self.code("fresh\\node_modules"), self.code("crate\\target"),
                          self.code("app\\node_modules")])
        deps = items[2]
        self.assertEqual(deps["kind"], "deps")
        self.assertEqual(deps["ecosystem"], "Node.js")
        self.assertEqual(deps["bytes"], 2 * MIB)
        self.assertEqual(deps["files"], 1)
        self.assertEqual(deps["idle_days"], 40)
        self.assertTrue(deps["suggested"])
        self.assertEqual(deps["reason"], "Project idle 40 days; regenerates on next build")
        self.assertEqual(items[1]["ecosystem"], "Rust")
        self.assertEqual(items[1]["idle_days"], 50)
        self.assertEqual(items[0]["idle_days"], 0)
        self.assertFalse(items[0]["suggested"])
        # Standard output is a pipe: UTF-8 bytes with line feeds as the program wrote them.
        self.assertTrue(run.out.startswith("[\n  {\n"), run.out[:20])
        self.assertNotIn("\r", run.out)

    def test_scan_text_rows_and_a_path_with_non_ascii_letters(self):
        make_project(self.code_dir, "caf\u00e9 \u00fcber", "package.json", "node_modules", 2 * MIB, 40.5)
        run = self.run_vornacle("scan", self.code())
        self.assertEqual(run.exit_code, 0, run)
        self.assertIn("   2.00 MB  Node.js           " + self.code("caf\u00e9 \u00fcber\\node_modules") +
                      "  [Project idle 40 days; regenerates on next build]\n", run.out)

    def test_idle_age_comes_from_the_git_history(self):
        # Files touched today, but the newest entry of the repository's history is 100 days old.
        project = make_project(self.code_dir, "repo", "package.json", "node_modules", 2 * MIB, 0)
        stamp = int(time.time()) - 100 * DAY - 3600
        logs = os.path.join(project, ".git", "logs")
        os.makedirs(logs)
        zero, one = "0" * 40, "1" * 40
        with open(os.path.join(logs, "HEAD"), "w", newline="\n") as out:
            out.write(f"{zero} {one} T <t@example.invalid> {stamp - 50 * DAY} +0100\tcommit (initial): one\n")
            out.write(f"{one} {one} T <t@example.invalid> {stamp} +0100\tcommit: two\n")
        run = self.run_vornacle("scan", self.code(), "--json")
        self.assertEqual(run.exit_code, 0, run)
        items = run.json()
        self.assertEqual(len(items), 1, run)
        self.assertEqual(items[0]["path"], self.code("repo\\node_modules"))
        self.assertEqual(items[0]["idle_days"], 100)
        self.assertFalse(items[0]["uncommitted"])

    def test_a_folder_that_does_not_exist_is_a_usage_error(self):
        run = self.run_vornacle("scan", self.code("missing"))
        self.assertEqual(run.exit_code, 2, run)
        self.assertEqual(run.out, "")
        self.assertEqual(run.err, "vornacle: not a folder: " + self.code("missing") + "\n")


class LinkTests(WineCase):
    """Links are never entered, counted or followed. Windows marks a symbolic link or junction as a
    reparse point with a name-surrogate tag. Wine 8 cannot make either (CreateSymbolicLinkW reports
    success and makes nothing; FSCTL_SET_REPARSE_POINT is not supported) and shows a Unix link to a
    folder as a reparse point without any tag, which by the Windows rules is a folder. These cases
    use Unix links and skip, saying so, when Wine gives them no tag."""

    WINE_GIVES_NO_TAG = ("Wine shows a Unix link to a folder as a reparse point without a tag, which "
                         "Windows' rules take for a folder")

    def link_fixture(self):
        make_project(self.outside, "elsewhere", "package.json", "node_modules", 3 * MIB, 90)
        make_project(self.code_dir, "app", "package.json", "node_modules", 2 * MIB, 40.5)
        os.symlink(os.path.join(self.outside, "elsewhere"), os.path.join(self.code_dir, "linked"))
        os.symlink(os.path.join(self.outside, "elsewhere"),
                   os.path.join(self.code_dir, "app", "node_modules", "linked-inside"))
        set_age(os.path.join(self.code_dir, "app", "node_modules"), 40.5)
        set_age(os.path.join(self.code_dir, "app"), 40.5)
        self.target_payload = os.path.join(self.outside, "elsewhere", "node_modules", "payload.bin")

    def scan_or_skip(self):
        run = self.run_vornacle("scan", self.code(), "--json")
        self.assertEqual(run.exit_code, 0, run)
        items = run.json()
        if self.code("linked\\node_modules") in [item["path"] for item in items]:
            self.skipTest(self.WINE_GIVES_NO_TAG)
        return items

    def test_linked_folder_never_entered_nor_counted_skipped_wine_links_have_no_reparse_tag(self):
        self.link_fixture()
        items = self.scan_or_skip()
        self.assertEqual([item["path"] for item in items], [self.code("app\\node_modules")])
        self.assertEqual(items[0]["bytes"], 2 * MIB)
        self.assertEqual(items[0]["files"], 1)

    def test_permanent_clean_never_follows_a_link_skipped_wine_links_have_no_reparse_tag(self):
        self.link_fixture()
        self.scan_or_skip()
        run = self.run_vornacle("clean", self.code(), "--yes", "--permanent", "--json")
        self.assertEqual(run.exit_code, 0, run)
        self.assertTrue(os.path.isfile(self.target_payload), run)
        self.assertFalse(os.path.lexists(os.path.join(self.code_dir, "app", "node_modules")))

    def test_junction_and_windows_symbolic_link_skipped_wine_cannot_make_them(self):
        self.skipTest("Wine 8 cannot make junctions (FSCTL_SET_REPARSE_POINT is not supported) and its "
                      "CreateSymbolicLinkW makes nothing")


class CleanTests(WineCase):
    def test_clean_yes_moves_to_the_recycle_bin_and_counts_the_total(self):
        self.standard_projects()
        run = self.run_vornacle("clean", self.code(), "--yes")
        self.assertEqual(run.exit_code, 0, run)
        self.assertEqual(run.out, "Cleared 2 items, 5.00 MB. 5.0 MB freed with Vornacle so far.\n")
        self.assertFalse(os.path.exists(os.path.join(self.code_dir, "app", "node_modules")))
        self.assertFalse(os.path.exists(os.path.join(self.code_dir, "crate", "target")))
        self.assertTrue(os.path.exists(os.path.join(self.code_dir, "fresh", "node_modules")))
        self.assertTrue(os.path.isfile(os.path.join(self.trash_files, "node_modules", "payload.bin")))
        self.assertTrue(os.path.isfile(os.path.join(self.trash_files, "target", "payload.bin")))
        totals = self.data("totals.json")
        self.assertEqual(totals["bytes"], 5 * MIB)
        self.assertEqual(totals["items"], 2)

    def test_clean_yes_without_a_recycle_bin_fails_and_deletes_nothing(self):
        # Without the desktop's data folder Wine has no Trash. The shell would then delete what it was
        # asked to recycle, and report success; the items must stay and fail with the reason.
        self.standard_projects()
        missing = os.path.join(os.path.dirname(os.environ["XDG_DATA_HOME"]), "no-data-folder")
        run = self.run_vornacle("clean", self.code(), "--yes", "--json", overrides={"XDG_DATA_HOME": missing})
        self.assertEqual(run.exit_code, 1, run)
        items = run.json()
        self.assertEqual([item["cleared"] for item in items], [False, False], run)
        for item in items:
            self.assertEqual(item["error"], "The Recycle Bin operation failed: this item can't go to the "
                             "Recycle Bin (its drive has none, or it is too large for it), so it was left in "
                             "place; use permanent delete")
        self.assertTrue(os.path.isfile(os.path.join(self.code_dir, "app", "node_modules", "payload.bin")))
        self.assertTrue(os.path.isfile(os.path.join(self.code_dir, "crate", "target", "payload.bin")))
        self.assertFalse(os.path.exists(missing))

    def test_clean_yes_permanent_removes_read_only_files(self):
        project = make_project(self.code_dir, "app", "package.json", "node_modules", 2 * MIB, 40.5)
        modules = os.path.join(project, "node_modules")
        # Read-only files and a read-only folder: Wine shows missing write bits as FILE_ATTRIBUTE_READONLY.
        locked = os.path.join(modules, "pkg", "lib")
        sized_file(os.path.join(locked, "index.js"), 10)
        sized_file(os.path.join(modules, "pkg", "package.json"), 10)
        for path in (os.path.join(locked, "index.js"), os.path.join(modules, "pkg", "package.json"),
                     os.path.join(modules, "payload.bin")):
            os.chmod(path, 0o444)
        for path in (locked, os.path.join(modules, "pkg"), modules, project):
            set_age(path, 40.5)
        run = self.run_vornacle("clean", self.code(), "--yes", "--permanent", "--json")
        self.assertEqual(run.exit_code, 0, run)
        items = run.json()
        self.assertEqual(len(items), 1, run)
        self.assertTrue(items[0]["cleared"], run)
        self.assertNotIn("error", items[0])
        self.assertFalse(os.path.lexists(modules))
        self.assertTrue(os.path.isfile(os.path.join(project, "package.json")))
        self.assertFalse(os.path.exists(os.path.join(self.trash_files, "node_modules")))

    def test_clean_yes_permanent_clears_a_path_longer_than_300_characters(self):
        # Wine cannot tell the final path of a handle this long; the removal checks each folder by its
        # file identity instead, and clears it.
        deep = os.path.join(*["folder-%d-%s" % (level, "x" * 40) for level in range(6)], "app")
        project = make_project(self.code_dir, deep, "package.json", "node_modules", 2 * MIB, 40.5)
        modules = os.path.join(project, "node_modules")
        self.assertGreater(len(windows_path(modules)), 300)
        run = self.run_vornacle("clean", self.code(), "--yes", "--permanent", "--json")
        self.assertEqual(run.exit_code, 0, run)
        items = run.json()
        self.assertEqual([item["cleared"] for item in items], [True], run)
        self.assertFalse(os.path.lexists(modules))
        self.assertTrue(os.path.isfile(os.path.join(project, "package.json")))

    def test_clean_without_yes_only_lists(self):
        self.standard_projects()
        run = self.run_vornacle("clean", self.code(), "--json")
        self.assertEqual(run.exit_code, 0, run)
        self.assertEqual([item["path"] for item in run.json()],
                         [self.code("crate\\target"), self.code("app\\node_modules")])
        self.assertTrue(os.path.exists(os.path.join(self.code_dir, "app", "node_modules")))
        self.assertFalse(os.path.exists(os.path.join(self.data_dir, "totals.json")))

    def test_kept_paths_come_from_the_settings_in_the_roaming_folder(self):
        self.standard_projects()
        self.write_settings({"keep": [self.code("app")]})
        run = self.run_vornacle("clean", self.code(), "--yes", "--json")
        self.assertEqual(run.exit_code, 0, run)
        self.assertEqual([item["path"] for item in run.json()], [self.code("crate\\target")])
        self.assertTrue(os.path.exists(os.path.join(self.code_dir, "app", "node_modules")))
        # The program writes its files in the same folder.
        self.assertEqual(self.data("totals.json")["bytes"], 3 * MIB)


    def test_a_kept_project_stays_whatever_the_folder_s_spelling(self):
        make_project(self.code_dir, "CaseProj", "package.json", "node_modules", 2 * MIB, 40.5)
        make_project(self.code_dir, "other", "package.json", "node_modules", 3 * MIB, 40.5)
        self.write_settings({"keep": [self.code("CaseProj")]})
        spellings = (self.code().lower(), self.code().upper(), "\\\\?\\" + self.code(),
                     self.code("CaseProj\\.."), self.code().replace("\\", "/"))
        for folder in spellings:
            run = self.run_vornacle("clean", folder, "--json")
            self.assertEqual(run.exit_code, 0, run)
            # Items carry the folder's canonical path: the disk's letter case, no prefix.
            self.assertEqual([item["path"] for item in run.json()], [self.code("other\\node_modules")],
                             folder)
        run = self.run_vornacle("clean", self.code().upper(), self.code(), "--yes", "--permanent", "--json")
        self.assertEqual(run.exit_code, 0, run)
        self.assertEqual([item["path"] for item in run.json()], [self.code("other\\node_modules")])
        self.assertTrue(os.path.isdir(os.path.join(self.code_dir, "CaseProj", "node_modules")))
        self.assertFalse(os.path.exists(os.path.join(self.code_dir, "other", "node_modules")))


class SharedItemTests(WineCase):
    def test_kind_caches_finds_the_profiles_caches(self):
        sized_file(os.path.join(self.local_dir, "npm-cache", "_cacache", "blob"), 2 * MIB)
        sized_file(os.path.join(self.profile, ".cargo", "registry", "cache", "crate.crate"), 3 * MIB)
        make_project(self.code_dir, "app", "package.json", "node_modules", 2 * MIB, 40.5)
        run = self.run_vornacle("scan", self.code(), "--kind", "caches", "--json")
        self.assertEqual(run.exit_code, 0, run)
        by_path = {item["path"]: item for item in run.json()}
        npm = windows_path(os.path.join(self.local_dir, "npm-cache"))
        # The table's relative paths are joined with "/", but the paths are shown with "\\" alone.
        cargo = windows_path(self.profile) + "\\.cargo\\registry"
        self.assertIn(npm, by_path, run)
        self.assertIn(cargo, by_path, run)
        self.assertEqual(by_path[npm]["kind"], "global")
        self.assertEqual(by_path[npm]["bytes"], 2 * MIB)
        self.assertIsNone(by_path[npm]["idle_days"])
        self.assertTrue(all(item["kind"] == "global" for item in by_path.values()), run)

        cleared = self.run_vornacle("clean", self.code(), "--kind", "caches", "--yes", "--permanent")
        self.assertEqual(cleared.exit_code, 0, cleared)
        self.assertFalse(os.path.exists(os.path.join(self.local_dir, "npm-cache")))
        self.assertTrue(os.path.exists(os.path.join(self.code_dir, "app", "node_modules")))

    def test_stand_in_docker_on_path(self):
        os.makedirs(self.stand_ins)
        shutil.copy(ARGS.docker, os.path.join(self.stand_ins, "docker.exe"))
        self.wine_path = windows_path(self.stand_ins)
        run = self.run_vornacle("scan", self.code(), "--kind", "docker", "--json")
        self.assertEqual(run.exit_code, 0, run)
        items = run.json()
        self.assertEqual([item["command"] for item in items],
                         ["docker builder prune --all --force", "docker image prune --all --force"], run)
        self.assertEqual(items[0]["bytes"], 3_000_000_000)
        self.assertEqual(items[1]["risk"], "review")

        cleared = self.run_vornacle("clean", self.code(), "--kind", "docker", "--include-review", "--yes",
                                    "--json")
        self.assertEqual(cleared.exit_code, 1, cleared)
        items = cleared.json()
        self.assertEqual(items[0]["cleared"], False)
        self.assertEqual(items[0]["error"], "Error: the daemon is not running")
        self.assertEqual(items[1]["cleared"], True)
        self.assertEqual(self.data("totals.json")["bytes"], 1_500_000_000)
        with open(os.path.join(self.stand_ins, "docker.log")) as source:
            log = source.read()
        self.assertIn("system df --format {{json .}}\n", log)
        self.assertIn("builder prune --all --force\n", log)
        self.assertIn("image prune --all --force\n", log)

    def test_without_docker_on_path_there_are_no_docker_items(self):
        run = self.run_vornacle("scan", self.code(), "--kind", "docker", "--json")
        self.assertEqual(run.exit_code, 0, run)
        self.assertEqual(run.out, "[]\n")


class AutoCleanTests(WineCase):
    def setUp(self):
        super().setUp()
        self.standard_projects()

    def settings(self, enabled):
        self.write_settings({"enabled": enabled, "folders": [self.code()]})

    def test_disabled_is_silent(self):
        self.settings(False)
        run = self.run_vornacle("--auto-clean")
        self.assertEqual((run.exit_code, run.out, run.err), (0, "", ""))
        self.assertTrue(os.path.exists(os.path.join(self.code_dir, "app", "node_modules")))
        self.assertFalse(os.path.exists(os.path.join(self.data_dir, "history.json")))

    def test_enabled_run_clears_prints_and_records(self):
        self.settings(True)
        run = self.run_vornacle("--auto-clean")
        self.assertEqual(run.exit_code, 0, run)
        self.assertEqual(run.out, "auto-clean: 2 items, 5.00 MB cleared, 0 failed\n")
        self.assertFalse(os.path.exists(os.path.join(self.code_dir, "app", "node_modules")))
        self.assertTrue(os.path.exists(os.path.join(self.code_dir, "fresh", "node_modules")))
        self.assertTrue(os.path.isdir(os.path.join(self.trash_files, "node_modules")))
        runs = self.data("history.json")
        self.assertEqual(len(runs), 1)
        self.assertEqual(runs[0]["scheduled"], True)
        self.assertEqual(runs[0]["items"], 2)
        self.assertEqual(runs[0]["bytes"], 5 * MIB)
        self.assertLessEqual(abs(runs[0]["at"] - time.time()), 120)
        # Within 20 hours of that scheduled run the next one is skipped; --force runs anyway.
        self.assertEqual(self.run_vornacle("--auto-clean").out, "")
        forced = self.run_vornacle("--auto-clean", "--force")
        self.assertEqual(forced.out, "auto-clean: 0 items, 0 B cleared, 0 failed\n")
        self.assertEqual(len(self.data("history.json")), 2)


class DataFileTests(WineCase):
    def test_cleans_at_once_count_every_cleared_item(self):
        # Four processes adding to totals.json at once: the file lock keeps every addition.
        trees = [f"t{number}" for number in range(4)]
        for tree in trees:
            for project in range(3):
                make_project(self.code_dir, f"{tree}/p{project}", "package.json", "node_modules", 2 * MIB, 40.5)
        # A temporary file that a killed write left two minutes ago goes; one of another name stays.
        os.makedirs(self.data_dir, exist_ok=True)
        left_over = os.path.join(self.data_dir, ".totals.json.1234-0.tmp")
        unrelated = os.path.join(self.data_dir, "notes.txt")
        for path in (left_over, unrelated):
            with open(path, "w") as out:
                out.write("{")
            set_age(path, 120 / 86400)
        with concurrent.futures.ThreadPoolExecutor(len(trees)) as pool:
            runs = list(pool.map(lambda tree: self.run_vornacle("clean", self.code(tree), "--yes", "--permanent"),
                                 trees))
        for run in runs:
            self.assertEqual(run.exit_code, 0, run)
            self.assertTrue(run.out.startswith("Cleared 3 items, 6.00 MB."), run)
        totals = self.data("totals.json")
        self.assertEqual((totals["items"], totals["bytes"]), (12, 12 * 2 * MIB))
        self.assertFalse(os.path.exists(left_over))
        self.assertTrue(os.path.exists(unrelated))


class ConsoleTests(WineCase):
    """The console vornacle.exe starts on: a console of cmd's own is shared, and the program keeps
    printing there. (tests/windows/window_wine.sh starts the window through `start`, where the program
    is alone on its console and lets it go.)"""

    def test_started_from_cmd_the_command_line_prints_there(self):
        copy = os.path.join(drive_c(), "vornacle-console", "vornacle.exe")
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copyfile(ARGS.exe, copy)
        completed = subprocess.run([ARGS.wine_run, "cmd", "/c", windows_path(copy), "--version"],
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        shutil.rmtree(os.path.dirname(copy))
        run = Finished(completed)
        self.assertEqual(run.exit_code, 0, run)
        self.assertRegex(run.out, r"^vornacle \d+\.\d+\.\d+", run)


class RunnerTests(unittest.TestCase):
    """What the Windows programs see of this machine: a clean environment and no drive for the Unix
    tree."""

    def run_cmd(self, command, environment=None):
        completed = subprocess.run([ARGS.wine_run, "cmd", "/c", command], env=environment,
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        return completed.stdout.decode("utf-8", "replace")

    def test_the_machines_own_tool_variables_stay_outside(self):
        environment = dict(os.environ, PYENV_ROOT="/opt/pyenv", NVM_DIR="/opt/nvm", RUSTUP_HOME="/opt/rustup",
                           VORNACLE_PROBE="kept")
        names = {line.split("=", 1)[0].upper() for line in self.run_cmd("set", environment).splitlines()}
        self.assertTrue({"PYENV_ROOT", "NVM_DIR", "RUSTUP_HOME"}.isdisjoint(names), names)
        self.assertIn("VORNACLE_PROBE", names)

    def test_no_drive_holds_the_unix_tree(self):
        self.assertEqual(self.run_cmd("if exist Z:\\ (echo present) else (echo absent)").strip(), "absent")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="vornacle.exe")
    parser.add_argument("--docker", required=True, help="the stand-in docker.exe")
    parser.add_argument("--wine-run", required=True, help="tools/wine-run")
    parser.add_argument("pattern", nargs="*", help="only tests whose names hold one of these")
    ARGS = parser.parse_args()
    for name in ("WINEPREFIX", "XDG_DATA_HOME"):
        if not os.environ.get(name):
            sys.exit(f"e2e.py: {name} must point into a temporary folder (tools/test-windows sets it)")
    # The prefix is made by its first program.
    subprocess.run([ARGS.wine_run, "cmd", "/c", "exit", "0"], capture_output=True, check=False)
    detach_profile_from_home()

    loader = unittest.TestLoader()
    if ARGS.pattern:
        loader.testNamePatterns = [f"*{p}*" for p in ARGS.pattern]
    suite = loader.loadTestsFromModule(sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    failed = len(result.failures) + len(result.errors)
    skipped = len(result.skipped)
    passed = result.testsRun - failed - skipped
    print(f"windows-e2e: {passed} passed, {failed} failed, {skipped} skipped")
    return 0 if failed == 0 and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
