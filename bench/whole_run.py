#!/usr/bin/env python3
"""Times a whole vkt-solve run on a generated model next to the propagation
benchmark of the same size, in one run.

The model is a tree of ACTIVITIES activities (1,000,000 by default): every
parent has 4 to 8 children, leaves last 1 to 10, about 3% of the activities
have a lower bound, and leaves are tied to nearby earlier leaves by
precedences, start-start and end-end lags and delay precedences.

Prints the run's wall time and peak resident memory (of vkt-solve alone,
from wait4), the median of BM_VeltPropagate/1000000, the run over the
propagation, and the peak memory per activity. The propagation is measured
again before every round of runs, and each run is set against the one of
its round, so that a change of the machine's pace meets both alike; with
several rounds the median ratio is shown with the lowest and the highest.

Usage: bench/whole_run.py [--build DIR] [--activities N] [--keep FILE] [--runs N]
                          [--against PROGRAM] [--propagation POINTS]
(the kept model is the one of the given size; delete it to draw a new one;
with several runs the median wall time and the highest peak are shown;
--against runs another vkt-solve, for instance a build of an older version,
in turn with this one on the same model, prints its figures beside these
and says whether the two CSV outputs are byte for byte the same)
"""
import argparse
import filecmp
import json
import os
import random
import subprocess
import sys
import tempfile
import time


def generate_model(activity_count, seed=14):
    """The model as nested dicts, built breadth first."""
    rng = random.Random(seed)
    nodes = [{"id": "A0", "name": "Project", "children": []}]
    parents = [0]
    head = 0
    while len(nodes) < activity_count:
        parent = nodes[parents[head]]
        head += 1
        for _ in range(rng.randint(4, 8)):
            if len(nodes) >= activity_count:
                break
            child = {"id": "A%d" % len(nodes), "children": []}
            parent["children"].append(child)
            parents.append(len(nodes))
            nodes.append(child)
    leaves = []
    for node in nodes:
        if not node["children"]:
            del node["children"]
            node["duration"] = rng.randint(1, 10)
            leaves.append(node)
        else:
            del node["children"][len(node["children"]):]
        if node is not nodes[0] and rng.random() < 0.03:
            node["lowerBound"] = rng.randint(0, 50)
    # Relations run from a nearby earlier leaf to a later one, so the
    # network stays free of cycles and every run solves.
    for index in range(1, len(leaves)):
        leaf = leaves[index]
        other = leaves[max(0, index - rng.randint(1, 3))]["id"]
        draw = rng.random()
        if draw < 0.55:
            leaf["predecessors"] = [other]
        elif draw < 0.65:
            leaf["startStart"] = [{"activity": other, "delay": rng.randint(0, 5), "mode": 0}]
        elif draw < 0.75:
            leaf["endEnd"] = [{"activity": other, "delay": rng.randint(0, 5), "mode": 0}]
        elif draw < 0.85:
            leaf["delayPredecessors"] = [{"activity": other, "delay": rng.randint(1, 5), "mode": 0}]
    return {"root": nodes[0]}


def median_of(values):
    """The median of `values`; the mean of the middle two for an even count."""
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def run_measured(command):
    """Runs `command`; answers (exit status, wall seconds, peak RSS in KiB)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - start
    return os.waitstatus_to_exitcode(status), seconds, usage.ru_maxrss


def median_propagate_seconds(bench, size):
    """The median real time of BM_VeltPropagate/size, in seconds."""
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "propagate.json")
        subprocess.run(
            [bench, "--benchmark_filter=BM_VeltPropagate/%d$" % size, "--benchmark_repetitions=5",
             "--benchmark_report_aggregates_only=true", "--benchmark_out_format=json",
             "--benchmark_out=" + report],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(report) as results:
            entries = json.load(results)["benchmarks"]
    for entry in entries:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
            return entry["real_time"] * scale
    raise RuntimeError("no median of BM_VeltPropagate/%d in the benchmark's output" % size)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-release", help="the Release build folder")
    parser.add_argument("--activities", type=int, default=1000000)
    parser.add_argument("--keep", help="keep the model in this file; an existing one is used again")
    parser.add_argument("--runs", type=int, default=1, help="runs of vkt-solve, for a median on a busy machine")
    parser.add_argument("--against", help="another vkt-solve to run in turn with this one")
    parser.add_argument("--propagation", type=int, default=1000000, choices=(1000, 10000, 100000, 1000000),
                        help="the size of BM_VeltPropagate that the run is set against")
    options = parser.parse_args()
    solve = os.path.join(options.build, "tools", "vkt-solve", "vkt-solve")
    bench = os.path.join(options.build, "bench", "bench_velt_propagate")
    for program in (solve, bench) + ((options.against,) if options.against else ()):
        if not os.access(program, os.X_OK):
            sys.exit("whole_run.py: %s is missing; build %s with benchmarks first" % (program, options.build))

    with tempfile.TemporaryDirectory() as folder:
        model = options.keep or os.path.join(folder, "model.json")
        if not (options.keep and os.path.exists(model)):
            with open(model, "w") as out:
                json.dump(generate_model(options.activities), out, separators=(",", ":"))
        programs = [solve] + ([options.against] if options.against else [])
        walls = {program: [] for program in programs}
        peaks = {program: 0 for program in programs}
        propagations = []
        outputs = {program: os.path.join(folder, "out%d.csv" % place) for place, program in enumerate(programs)}
        # In turn, so that a change of the machine's pace meets both alike.
        for _ in range(max(1, options.runs)):
            propagations.append(median_propagate_seconds(bench, options.propagation))
            for program in programs:
                status, seconds, peak = run_measured(
                    [program, "--format", "csv", "--output", outputs[program], model])
                if status != 0:
                    sys.exit("whole_run.py: %s exited with status %d" % (program, status))
                walls[program].append(seconds)
                peaks[program] = max(peaks[program], peak)
        same_output = options.against and filecmp.cmp(outputs[solve], outputs[options.against], shallow=False)
    median = {program: median_of(times) for program, times in walls.items()}
    seconds = median[solve]
    peak_kib = peaks[solve]
    runs = len(walls[solve])
    propagate = median_of(propagations)
    ratios = sorted(wall / round_propagate for wall, round_propagate in zip(walls[solve], propagations))
    ratio = median_of(ratios)
    spread = " (lowest %.0f, highest %.0f)" % (ratios[0], ratios[-1]) if runs > 1 else ""

    print("activities                 %d" % options.activities)
    print("vkt-solve wall time        %.3f s%s" % (seconds, " (median of %d)" % runs if runs > 1 else ""))
    print("vkt-solve peak memory      %.1f MiB" % (peak_kib / 1024.0))
    print("BM_VeltPropagate/%-9d %.2f ms (median of 5%s)" % (options.propagation, propagate * 1e3,
                                                          ", then of the rounds" if runs > 1 else ""))
    print("run over propagation       %.0f%s  (goal: at most 150)" % (ratio, spread))
    print("peak memory per activity   %.2f KB  (goal: at most 1.5)" % (peak_kib * 1024.0 / 1000.0 / options.activities))
    if options.against:
        other = options.against
        print("against %s:" % other)
        print("  its wall time            %.3f s" % median[other])
        print("  its peak memory          %.1f MiB" % (peaks[other] / 1024.0))
        pairs = [mine / its for mine, its in zip(walls[solve], walls[other])]
        print("  wall time over its       %.3f (median of the rounds)" % median_of(pairs))
        print("  the same CSV output      %s" % ("yes" if same_output else "NO"))


if __name__ == "__main__":
    main()
