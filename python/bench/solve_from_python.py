"""Solving a 100,000-activity plan from Python against the same solve timed
in C++, and to_frame() of its schedule. With --check, fails when Python
costs more than 1.2 times C++ or to_frame() more than 0.2 s.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/solve_from_python.py [--check]
"""

import random
import sys
import time

import vktsolve

ACTIVITIES = 100_000
ROUNDS = 5


def big_plan():
    """1,000 phases of 99 tasks each, every task after one or two earlier
    tasks of its phase or of the phase before."""
    generator = random.Random(100_000)
    plan = vktsolve.Plan("Project")
    tasks = []
    for phase in range(ACTIVITIES // 100):
        plan.add_activity(f"p{phase}")
        for task in range(99):
            name = f"p{phase}t{task}"
            plan.add_activity(name, generator.randint(1, 20), parent=f"p{phase}")
            for _ in range(generator.randint(1, 2) if tasks else 0):
                plan.add_link(tasks[generator.randint(max(0, len(tasks) - 198), len(tasks) - 1)], name)
            tasks.append(name)
    return plan


def seconds(action):
    """The seconds of `action`; what it answers is freed after the clock stops."""
    begin = time.perf_counter()
    result = action()
    elapsed = time.perf_counter() - begin
    del result
    return elapsed


def measure(plan):
    """(Python, C++, to_frame) seconds."""
    # Taken in turns, so that a change of the machine's load falls on both;
    # the least of each, which noise can only make longer.
    cpp_timings, python_timings = [], []
    for _ in range(ROUNDS):
        cpp_timings.append(vktsolve._core._solve_seconds(plan))
        python_timings.append(seconds(lambda: vktsolve.solve(plan)))
    cpp, python = min(cpp_timings), min(python_timings)
    schedule = vktsolve.solve(plan)
    frame = min(seconds(schedule.to_frame) for _ in range(ROUNDS))
    return python, cpp, frame


def main():
    plan = big_plan()
    vktsolve.solve(plan)
    # A loaded machine only adds time: a check that fails is measured again.
    for _ in range(3):
        python, cpp, frame = measure(plan)
        if python <= 1.2 * cpp and frame <= 0.2:
            break
    print(f"{len(plan)} activities: solve from Python {python:.3f} s, in C++ {cpp:.3f} s "
          f"(ratio {python / cpp:.3f}); to_frame {frame:.3f} s")
    if "--check" in sys.argv and (python > 1.2 * cpp or frame > 0.2):
        print("too slow: the limits are 1.2 times C++ and 0.2 s", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
