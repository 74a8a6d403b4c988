"""The package's own behaviour: building plans, faults, frames, arrays,
pickling, reports, what-if loops and solving from threads."""

import datetime
import os
import pickle
import threading

import numpy
import pandas
import pytest

import vktsolve
from conftest import SOURCE_DIR, TOOL

HOUSE = os.path.join(SOURCE_DIR, "examples", "house.json")
T11 = vktsolve.TimeType.TYPE11


def small_plan():
    """A 3 -> B 2; C 4 starts 1 after A starts; E 1 after A."""
    plan = vktsolve.Plan("Project")
    plan.add_activity("A", 3).add_activity("B", 2).add_activity("C", 4).add_activity("E", 1)
    plan.add_link("A", "B").add_link("A", "C", vktsolve.LinkType.SS, 1).add_link("A", "E")
    return plan


def chain(count):
    plan = vktsolve.Plan("Project")
    for index in range(count):
        plan.add_activity(f"a{index}", 1 + index % 3)
        if index:
            plan.add_link(f"a{index - 1}", f"a{index}")
    return plan


def test_a_built_plan_solves_to_the_times_worked_by_hand():
    frame = vktsolve.solve(small_plan()).to_frame()
    rows = frame.set_index("id")
    # The project ends at 5 (C and B); E may slip from [3, 4] to [4, 5].
    assert list(rows.loc["E", ["early_start", "early_end", "late_start", "late_end", "total_float"]]) == [3, 4, 4, 5, 1]
    assert list(rows["critical"]) == [True, True, True, True, False]
    assert list(rows["parent"]) == [None, "Project", "Project", "Project", "Project"]
    assert "start_date" not in frame


def test_dict_plans_are_checked_as_files_are():
    model = {"root": {"id": "r", "children": [{"id": "a", "duration": 2}, {"id": "b", "predecessors": ["a"]}]}}
    assert vktsolve.solve(vktsolve.plan_from_dict(model)).times(T11, "b")["early_start"] == 2
    model["root"]["children"][0]["duration"] = -1
    with pytest.raises(vktsolve.Error, match=r"^<dict>: /root/children/0/duration"):
        vktsolve.plan_from_dict(model)


@pytest.mark.parametrize(
    "build, message",
    [
        (lambda plan: plan.add_activity("A", 1), "used already"),
        (lambda plan: plan.add_activity("X", 1, parent="nobody"), "nobody"),
        (lambda plan: plan.add_link("A", "B", vktsolve.LinkType.SF), "start-to-finish"),
        (lambda plan: vktsolve.solve(plan, deadline=1e300), "deadline"),
        (lambda plan: vktsolve.read_plan(os.path.join(SOURCE_DIR, "missing.json")), "missing.json"),
        (lambda plan: vktsolve.WhatIfSession(plan).set_duration("nobody", 1), "nobody"),
    ],
)
def test_faults_raise_errors_with_the_tools_message(build, message):
    with pytest.raises(vktsolve.Error, match=message):
        build(small_plan())
    assert issubclass(vktsolve.Error, ValueError)


def test_dates_are_datetime64_inside_pandas_range_and_datetimes_outside():
    plan = small_plan().set_start_date("2027-03-01T08:00", vktsolve.TimeUnit.HOURS)
    frame = vktsolve.solve(plan).to_frame()
    assert frame["start_date"].dtype == numpy.dtype("datetime64[ns]")
    assert frame.set_index("id").loc["B", "end_date"] == pandas.Timestamp("2027-03-01T13:00")
    early = small_plan().set_start_date("1500-01-01")
    dates = vktsolve.solve(early).to_frame()["late_end_date"]
    assert dates.dtype == object
    assert dates[2] == datetime.datetime(1500, 1, 6)


def test_columns_are_read_only_views_of_the_schedule():
    schedule = vktsolve.solve(small_plan())
    first = schedule.columns(T11)["early_start"]
    second = schedule.columns(T11)["early_start"]
    assert not first.flags.owndata and not first.flags.writeable
    assert numpy.shares_memory(first, second)
    del schedule
    # The array keeps the schedule alive.
    assert list(first) == [0, 0, 3, 1, 3]


def test_plans_pickle_with_every_value():
    plan = vktsolve.read_plan(HOUSE).set_start_date("2027-03-01")
    plan.add_activity("review", 2, deadline=50, as_late_as_possible=True)
    plan.add_link("permit", "review", vktsolve.LinkType.SF, lag=1, max_lag=3)
    copy = pickle.loads(pickle.dumps(plan))
    assert copy.activities() == plan.activities() and copy.links() == plan.links()
    assert copy.start_date == "2027-03-01" and copy.displayed_type == plan.displayed_type
    report = vktsolve.ReportFormat.JSON
    assert vktsolve.write_report(vktsolve.solve(copy), report) == vktsolve.write_report(vktsolve.solve(plan), report)


def test_reports_are_the_tools_and_files_are_written_whole(tmp_path):
    import subprocess

    schedule = vktsolve.solve(vktsolve.read_plan(HOUSE))
    tool = subprocess.run([TOOL, "--float", HOUSE], capture_output=True, text=True).stdout
    assert vktsolve.write_report(schedule, vktsolve.ReportFormat.TABLE, float_columns=True) == tool
    target = tmp_path / "house.svg"
    assert vktsolve.write_report(schedule, vktsolve.ReportFormat.SVG, str(target)) is None
    assert target.read_text() == vktsolve.write_report(schedule, vktsolve.ReportFormat.SVG)
    with pytest.raises(vktsolve.Error):
        vktsolve.write_report(schedule, vktsolve.ReportFormat.CSV, str(tmp_path / "no" / "folder.csv"))
    assert sorted(os.listdir(tmp_path)) == ["house.svg"]


def test_a_what_if_loop_keeps_the_plan_and_each_solve_matches_a_fresh_one():
    plan = chain(50)
    session = vktsolve.WhatIfSession(plan)
    for duration in (0, 2.5, 7):
        session.set_duration("a10", duration)
        edited = vktsolve.Plan("Project")
        for activity in plan.activities()[1:]:
            edited.add_activity(activity["id"], duration if activity["id"] == "a10" else activity["duration"])
        for link in plan.links():
            edited.add_link(link["predecessor"], link["successor"])
        kept, fresh = session.solve().columns(T11), vktsolve.solve(edited).columns(T11)
        assert numpy.array_equal(kept["early_start"], fresh["early_start"])
    assert vktsolve.solve(plan).times(T11, "a10")["early_end"] - vktsolve.solve(plan).times(T11, "a10")["early_start"] == 2


def test_solves_release_the_interpreter_lock():
    plan = chain(60000)
    done = threading.Event()
    ticks = 0

    def work():
        vktsolve.solve(plan)
        done.set()

    worker = threading.Thread(target=work)
    worker.start()
    while not done.is_set():
        ticks += 1
    worker.join()
    # The main thread ran on while the solve lasted.
    assert ticks > 1000


def test_solves_from_many_threads_equal_one_after_the_other():
    plans = [chain(200 + 50 * index) for index in range(6)]
    expected = [vktsolve.write_report(vktsolve.solve(plan), vktsolve.ReportFormat.JSON) for plan in plans]
    results = [None] * len(plans)

    def work(index):
        results[index] = vktsolve.write_report(vktsolve.solve(plans[index]), vktsolve.ReportFormat.JSON)

    threads = [threading.Thread(target=work, args=(index,)) for index in range(len(plans))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == expected


def test_every_public_name_has_a_docstring_and_a_stub():
    stubs = (os.path.join(os.path.dirname(vktsolve.__file__), name) for name in ("__init__.pyi", "_core.pyi"))
    stub_text = "".join(open(path).read() for path in stubs)
    for name in vktsolve.__all__:
        public = getattr(vktsolve, name)
        assert (public.__doc__ or "").strip(), name
        assert f" {name}" in stub_text, name
        for member, value in vars(public).items() if isinstance(public, type) else ():
            if member.startswith("_") or not callable(value):
                continue
            assert (value.__doc__ or "").strip(), f"{name}.{member}"
            assert f"def {member}(" in stub_text, f"{name}.{member}"


def test_a_plan_changed_while_another_thread_solves_it_waits_its_turn():
    plan = chain(60000)
    results = []
    worker = threading.Thread(target=lambda: results.append(vktsolve.solve(plan)))
    worker.start()
    for index in range(100):
        plan.add_activity(f"late{index}", 1)
    worker.join()
    # The solve saw the plan before or after each change, never half of one.
    assert len(results[0].ids) in range(60001, 60102)
    assert len(vktsolve.solve(plan).ids) == 60101
