#!/usr/bin/env python3
"""Runs one Windows unit-test program once under Wine and judges its cases.

Every case that passed, failed or was skipped is counted; a skipped case is listed by name with the
reason it gave (GTEST_SKIP), so that nothing Wine cannot do goes unseen. Wine 8 makes no symbolic
links (CreateSymbolicLinkW reports success and makes nothing), so every case whose tree holds a link
skips inside TempTree::link and says so.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--exclude", default="", help="gtest names to leave out, separated by ':'")
    parser.add_argument("--only", default="", help="gtest names to run, separated by ':' (all without it)")
    parser.add_argument("program")
    args = parser.parse_args()
    name = os.path.splitext(os.path.basename(args.program))[0]

    # The prefix has no drive for the Unix tree: the report is written on its drive C:.
    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    with tempfile.TemporaryDirectory(dir=drive_c) as folder:
        report = os.path.join(folder, "report.xml")
        windows_report = "C:\\" + os.path.relpath(report, drive_c).replace("/", "\\")
        command = [args.wine_run, args.program, "--gtest_brief=1", "--gtest_output=xml:" + windows_report]
        if args.only or args.exclude:
            command.append("--gtest_filter=" + args.only + ("-" + args.exclude if args.exclude else ""))
        completed = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
        output = completed.stdout.decode("utf-8", "replace") + completed.stderr.decode("utf-8", "replace")
        if not os.path.exists(report):
            print(output)
            print(f"{name}: no report (exit {completed.returncode})")
            return 1
        results = ElementTree.parse(report).getroot()

    passed, skipped, failed = 0, [], []
    for case in results.iter("testcase"):
        full = f"{case.get('classname')}.{case.get('name')}"
        failures = [f.text or f.get("message", "") for f in case.findall("failure")]
        skips = [s.text or s.get("message", "") for s in case.findall("skipped")]
        if failures:
            failed.append((full, failures))
        elif skips or case.get("result") == "skipped":
            skipped.append((full, skips))
        else:
            passed += 1
    for full, failures in failed:
        print(f"FAILED {full}")
        for failure in failures:
            print("  " + failure.strip().replace("\n", "\n  "))
    for full, reasons in skipped:
        # A reason is "file:line\nmessage"; the message is what says why.
        reason = "; ".join(r.strip().split("\n", 1)[-1] for r in reasons if r.strip()) or "no reason given"
        print(f"skipped {full}: {reason}")
    if completed.returncode != 0 and not failed:
        print(output)
        failed.append(("(program)", [f"exit {completed.returncode}"]))
    print(f"{name}: {passed} passed, {len(failed)} failed, {len(skipped)} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
