#!/usr/bin/env python3
"""Runs every benchmark once at its smallest size, and the whole run on a small
model, so that none of them stops building or running unnoticed. Times are
printed, never judged.

Usage: bench/run_smallest.py --build DIR
"""
import argparse
import glob
import os
import re
import subprocess
import sys


def smallest_of_each_family(names):
    """The name of each family (the part before the first '/') whose sizes
    add up to the least, in the order the families are listed."""
    chosen = {}
    for name in names:
        family = name.split("/")[0]
        size = sum(int(number) for number in re.findall(r"(?<=[/:])(\d+)(?=/|$)", name))
        if family not in chosen or size < chosen[family][1]:
            chosen[family] = (name, size)
    return [name for name, _ in chosen.values()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder")
    options = parser.parse_args()
    programs = sorted(glob.glob(os.path.join(options.build, "bench", "bench_*")))
    programs = [program for program in programs if os.access(program, os.X_OK) and os.path.isfile(program)]
    if not programs:
        sys.exit("run_smallest.py: no benchmark programs in %s/bench" % options.build)
    for program in programs:
        listed = subprocess.run([program, "--benchmark_list_tests=true"], check=True, capture_output=True,
                                text=True).stdout.split()
        names = smallest_of_each_family(listed)
        pattern = "^(%s)$" % "|".join(re.escape(name) for name in names)
        print("== %s: %s" % (os.path.basename(program), " ".join(names)), flush=True)
        subprocess.run([program, "--benchmark_filter=" + pattern, "--benchmark_min_time=0", "--benchmark_color=false"], check=True)
    whole_run = os.path.join(os.path.dirname(os.path.abspath(__file__)), "whole_run.py")
    print("== whole_run.py at 1000 activities", flush=True)
    subprocess.run([sys.executable, whole_run, "--build", options.build, "--activities", "1000",
                    "--propagation", "1000"], check=True)


if __name__ == "__main__":
    main()
