"""The package's schedules equal vkt-solve's JSON, field by field."""

import glob
import math
import os
import pickle

import pytest

import vktsolve
from conftest import SOURCE_DIR, random_model, tool_json

EXAMPLES = sorted(os.path.relpath(path, SOURCE_DIR) for path in glob.glob(os.path.join(SOURCE_DIR, "examples", "*.json")))
EXAMPLES += ["tests/data/psplib/j30/j301_1.sm", "tests/data/rcpsp-max/testset_ubo10/psp2.sch"]
HOUSE = os.path.join(SOURCE_DIR, "examples", "house.json")
FIELDS = {
    "start": "early_start",
    "end": "early_end",
    "lateStart": "late_start",
    "lateEnd": "late_end",
    "totalFloat": "total_float",
    "freeFloat": "free_float",
}


def same_number(tool_value, value):
    if tool_value is None:
        return value is None or math.isnan(value)
    return value == tool_value


def assert_equal_to_tool(schedule, report):
    assert schedule.warning == report["warning"]
    assert [int(t.value) for t in schedule.time_types] == [solved["timeType"] for solved in report["timeTypes"]]
    for solved in report["timeTypes"]:
        time_type = vktsolve.TimeType(solved["timeType"])
        columns = schedule.columns(time_type)
        frame = schedule.to_frame(time_type)
        assert list(frame["id"]) == [row["id"] for row in solved["activities"]]
        for row, activity in enumerate(solved["activities"]):
            for tool_field, field in FIELDS.items():
                assert same_number(activity[tool_field], columns[field][row]), (activity["id"], tool_field)
                assert same_number(activity[tool_field], frame[field][row]), (activity["id"], tool_field)
            critical = frame["critical"][row]
            assert (None if critical is vktsolve_na() else bool(critical)) == activity["critical"], activity["id"]


def vktsolve_na():
    import pandas

    return pandas.NA


@pytest.mark.parametrize("example", EXAMPLES)
def test_examples_equal_the_tools_json_in_every_time_type(example):
    path = os.path.join(SOURCE_DIR, example)
    schedule = vktsolve.solve(vktsolve.read_plan(path), all_types=True)
    assert_equal_to_tool(schedule, tool_json(path, "--all-types"))


def test_a_deadline_equals_the_tools(write_model):
    path = HOUSE
    schedule = vktsolve.solve(vktsolve.read_plan(path), deadline=120)
    assert_equal_to_tool(schedule, tool_json(path, "--deadline", "120"))


def test_a_limit_of_activities_equals_the_tools():
    path = os.path.join(SOURCE_DIR, "tests/data/psplib/j30/j301_1.sm")
    schedule = vktsolve.solve(vktsolve.read_plan(path), max_activities=5)
    assert_equal_to_tool(schedule, tool_json(path, "--max-activities", "5"))


@pytest.mark.parametrize("seed", range(25))
def test_random_plans_equal_the_tools_json(seed, write_model):
    model = random_model(seed, 5 + seed * 3)
    path = write_model(model)
    read = vktsolve.read_plan(path)
    # A pickled plan is solved from its values (links in a planner's words), not as read.
    for plan in (read, vktsolve.plan_from_dict(model), pickle.loads(pickle.dumps(read))):
        assert_equal_to_tool(vktsolve.solve(plan, all_types=True), tool_json(path, "--all-types"))


def test_what_if_edits_equal_the_tools(write_model):
    path = HOUSE
    session = vktsolve.WhatIfSession(vktsolve.read_plan(path))
    session.set_duration("framing", 14)
    fake = session.add_fake("house", 3)
    session.add_link(fake, "roofing", vktsolve.LinkType.FS, 2)
    report = tool_json(path, "--set-duration", "framing=14", "--add-fake", "house,3", "--add-relation",
                       "fake-1,roofing,delay,2")
    assert_equal_to_tool(session.solve(), report)


# Links of every type, with a maximum lag or an exact one, the tool's planner
# form of the same edit, and the start of the survey (3 to 5, float 5) worked
# by hand: each maximum pulls it to 5.
WHAT_IF_LINKS = [
    ("survey", "permit", vktsolve.LinkType.FS, 1, None, "survey,permit,FS,lag=1", 3),
    ("survey", "excavation", vktsolve.LinkType.SS, 2, 5, "survey,excavation,SS,lag=2,maxLag=5", 5),
    ("survey", "foundation", vktsolve.LinkType.FF, -2, 12, "survey,foundation,FF,lag=-2,maxLag=12", 5),
    ("survey", "excavation", vktsolve.LinkType.SF, 2, 9, "survey,excavation,SF,lag=2,maxLag=9", 5),
    ("survey", "excavation", vktsolve.LinkType.FS, 3, 3, "survey,excavation,FS,exactLag=3", 5),
]


@pytest.mark.parametrize("link", WHAT_IF_LINKS, ids=lambda link: link[-2])
def test_what_if_links_equal_the_tools_planner_links(link):
    *call, argument, survey_start = link
    session = vktsolve.WhatIfSession(vktsolve.read_plan(HOUSE))
    session.add_link(*call)
    schedule = session.solve()
    assert not schedule.warning
    assert schedule.times(vktsolve.TimeType.TYPE11, "survey")["early_start"] == survey_start
    assert_equal_to_tool(schedule, tool_json(HOUSE, "--add-relation", argument))


def test_what_if_links_take_the_plans_meaning(write_model):
    # B follows A's start by 1 to 2: B's own lower bound 4 pulls A to 2.
    model = {"root": {"id": "root", "children": [{"id": "A", "duration": 3}, {"id": "B", "duration": 2, "lowerBound": 4}]}}
    session = vktsolve.WhatIfSession(vktsolve.plan_from_dict(model))
    session.add_link("A", "B", vktsolve.LinkType.SS, 1, max_lag=2)
    edited = session.solve().times(vktsolve.TimeType.TYPE11, "A")
    model["root"]["children"][1]["links"] = [{"activity": "A", "type": "SS", "lag": 1, "maxLag": 2}]
    planned = vktsolve.solve(vktsolve.plan_from_dict(model)).times(vktsolve.TimeType.TYPE11, "A")
    assert edited["early_start"] == planned["early_start"] == 2
    with pytest.raises(vktsolve.Error, match="maxLag for an SF link"):
        session.add_link("A", "B", vktsolve.LinkType.SF, 1)
