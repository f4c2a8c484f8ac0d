#!/usr/bin/env python3
"""Runs one Windows unit-test program once under Wine and judges its cases.

Wine 8 makes no symbolic links (CreateSymbolicLinkW reports success and makes nothing), so every case
whose tree holds a link fails inside TempTree::link with its own message. Such a case counts as left
out for that reason and is listed by name; any other failure is a failure.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

NO_LINK_MARKER = "made, but it is not there"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--exclude", default="", help="gtest names to leave out, separated by ':'")
    parser.add_argument("program")
    args = parser.parse_args()
    name = os.path.splitext(os.path.basename(args.program))[0]

    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.json")
        # The program is a Windows one: it reaches the Unix path through Wine's drive Z:, which is "/".
        windows_report = "Z:" + report.replace("/", "\\")
        command = [args.wine_run, args.program, "--gtest_brief=1", "--gtest_output=json:" + windows_report]
        if args.exclude:
            command.append("--gtest_filter=-" + args.exclude)
        completed = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
        output = completed.stdout.decode("utf-8", "replace") + completed.stderr.decode("utf-8", "replace")
        if not os.path.exists(report):
            print(output)
            print(f"{name}: no report (exit {completed.returncode})")
            return 1
        with open(report, encoding="utf-8") as source:
            results = json.load(source)

    passed, skipped, failed, no_links = 0, 0, [], []
    for suite in results.get("testsuites", []):
        for case in suite.get("testsuite", []):
            full = f"{suite['name']}.{case['name']}"
            failures = [f.get("failure", "") for f in case.get("failures", [])]
            if failures:
                (no_links if any(NO_LINK_MARKER in f for f in failures) else failed).append((full, failures))
            elif case.get("result") == "SKIPPED":
                skipped += 1
            else:
                passed += 1
    for full, failures in failed:
        print(f"FAILED {full}")
        for failure in failures:
            print("  " + failure.replace("\n", "\n  "))
    for full, _ in no_links:
        print(f"left out {full}: Wine makes no symbolic links")
    if completed.returncode != 0 and not failed and not no_links:
        print(output)
        failed.append(("(program)", [f"exit {completed.returncode}"]))
    print(f"{name}: {passed} passed, {len(failed)} failed, {skipped} skipped, "
          f"{len(no_links)} left out (Wine makes no symbolic links)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
