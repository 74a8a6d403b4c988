#!/usr/bin/env python3
"""Sets every benchmark of one build against the same benchmark of another,
measured side by side: for each benchmark, ROUNDS runs of the first build and
of the second in turn, so that a change of the machine's pace meets both
alike. Prints a Markdown table of the least time of each and their ratio.

Usage: bench/compare_builds.py BEFORE_BUILD AFTER_BUILD [--rounds N] [--only REGEX]
                               [PROGRAM...]
(PROGRAM is a stem of bench/: velt_propagate, solve_tree, ...; all by default)
"""
import argparse
import glob
import json
import os
import re
import subprocess
import tempfile


def least_time(program, name):
    """The least real time of one run of benchmark `name`, with its unit."""
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.json")
        subprocess.run([program, "--benchmark_filter=^%s$" % re.escape(name), "--benchmark_out_format=json",
                        "--benchmark_out=" + report], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(report) as results:
            entries = [entry for entry in json.load(results)["benchmarks"] if entry.get("run_type") == "iteration"]
    return min(entry["real_time"] for entry in entries), entries[0]["time_unit"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("programs", nargs="*")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--only", help="only the benchmarks whose name this matches")
    options = parser.parse_intermixed_args()
    stems = options.programs or sorted(
        os.path.basename(path)[len("bench_"):] for path in glob.glob(os.path.join(options.before, "bench", "bench_*"))
        if os.path.isfile(path) and os.access(path, os.X_OK))
    print("| benchmark | before | after | after / before |")
    print("|---|---|---|---|")
    for stem in stems:
        before = os.path.join(options.before, "bench", "bench_" + stem)
        after = os.path.join(options.after, "bench", "bench_" + stem)
        names = subprocess.run([before, "--benchmark_list_tests=true"], check=True, capture_output=True,
                               text=True).stdout.split()
        for name in names:
            if options.only and not re.search(options.only, name):
                continue
            times = {before: [], after: []}
            for _ in range(max(1, options.rounds)):
                for program in (before, after):
                    seconds, unit = least_time(program, name)
                    times[program].append(seconds)
            first, second = min(times[before]), min(times[after])
            print("| %s | %.4g %s | %.4g %s | %.3f |" % (name, first, unit, second, unit, second / first), flush=True)


if __name__ == "__main__":
    main()
