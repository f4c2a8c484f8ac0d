#!/usr/bin/env python3
"""Counts the user-space instructions of commands with callgrind, every child process included.

    instructions.py OUT.json TREE NAME=COMMAND...     ({tree} in a command is replaced by TREE)

bench.py's --instr reads callgrind's totals from standard error, which misses the children whose
standard error the program captures (git, run by the scan). Here every process writes its own
callgrind file, and the totals of all of them are summed. Output: {"instructions": {NAME: Ir},
"processes": {NAME: count}}.
"""
import glob, json, os, re, subprocess, sys, tempfile


def count(command):
    with tempfile.TemporaryDirectory(prefix="callgrind-") as folder:
        subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                        "--callgrind-out-file=" + os.path.join(folder, "cg.%p.out"),
                        "sh", "-c", command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        total = 0
        files = glob.glob(os.path.join(folder, "cg.*.out"))
        for path in files:
            with open(path) as report:
                match = re.search(r"^(?:summary|totals): (\d+)", report.read(), re.MULTILINE)
                if match:
                    total += int(match.group(1))
        return total, len(files)


def main():
    out, tree = sys.argv[1], sys.argv[2]
    result = {"instructions": {}, "processes": {}}
    for argument in sys.argv[3:]:
        name, _, command = argument.partition("=")
        # The shell gives way to the command, so that every command pays the same small start.
        total, processes = count("exec " + command.replace("{tree}", tree))
        result["instructions"][name] = total
        result["processes"][name] = processes
        print("| %s | %d | %d processes |" % (name, total, processes))
    json.dump(result, open(out, "w"), indent=1)


if __name__ == "__main__":
    main()
