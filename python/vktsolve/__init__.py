"""Exact, incremental project scheduling: plans, schedules and what-if sessions.

Read a plan with :func:`read_plan` (JSON, PSPLIB ``.sm``, ProGen/max ``.sch``),
or build one with :class:`Plan` or :func:`plan_from_dict`; :func:`solve` it;
look at the result with :meth:`Schedule.to_frame`; try edits with a
:class:`WhatIfSession`; write the reports vkt-solve writes with
:func:`write_report`; sample uncertain durations with :func:`risk`, on threads,
an executor or a Dask cluster.
"""

import datetime as _datetime
import json as _json

import numpy as _numpy

from ._core import (  # noqa: F401
    DisplayedType,
    Error,
    LinkType,
    Plan,
    PlanFormat,
    ReportFormat,
    Schedule,
    TimeType,
    TimeUnit,
    WhatIfSession,
    read_plan,
    read_plan_text,
    solve,
    write_report,
)
from ._risk import RiskResult, TimeFigures, risk  # noqa: F401

__all__ = [
    "DisplayedType", "Error", "LinkType", "Plan", "PlanFormat", "ReportFormat", "Schedule", "TimeType",
    "TimeUnit", "WhatIfSession", "plan_from_dict", "read_plan", "read_plan_text", "solve", "write_report",
    "risk", "RiskResult", "TimeFigures",
]

# The years a datetime64[ns] column holds.
_FIRST_NS_YEAR = 1678
_LAST_NS_YEAR = 2261
_UNIX_EPOCH = _datetime.datetime(1970, 1, 1)


def plan_from_dict(model, name="<dict>"):
    """The plan of a model given as dicts, in the JSON model format of vkt-solve
    (``{"root": {"id": ..., "children": [...]}}``), checked as a file is."""
    return read_plan_text(_json.dumps(model), PlanFormat.JSON, name)


def _minutes(times, origin):
    """Whole minutes since 1970 of each time, to the nearest minute (halves to
    the later one) as the reports write them; NaN stays NaN."""
    origin_minutes, minutes_per_unit = origin
    return _numpy.floor(times * minutes_per_unit + 0.5) + origin_minutes


def _dates(times, origin):
    """datetime64[ns] dates when every date lies in its range, else Python
    datetimes (None where a time is absent)."""
    minutes = _minutes(times, origin)
    present = ~_numpy.isnan(minutes)
    first = (_datetime.datetime(_FIRST_NS_YEAR, 1, 1) - _UNIX_EPOCH).total_seconds() / 60
    last = (_datetime.datetime(_LAST_NS_YEAR, 12, 31) - _UNIX_EPOCH).total_seconds() / 60
    if _numpy.all((minutes[present] >= first) & (minutes[present] <= last)):
        dates = _numpy.full(len(minutes), _numpy.datetime64("NaT"), dtype="datetime64[ns]")
        dates[present] = minutes[present].astype(_numpy.int64).astype("datetime64[m]").astype("datetime64[ns]")
        return dates
    dates = _numpy.empty(len(minutes), dtype=object)
    for row, value in enumerate(minutes):
        dates[row] = None
        if value == value:
            try:
                dates[row] = _UNIX_EPOCH + _datetime.timedelta(minutes=float(value))
            except OverflowError:
                dates[row] = None
    return dates


def _to_frame(self, time_type=None):
    """The schedule of one time type (the first solved one by default) as a
    pandas DataFrame, one row per activity in pre-order: id, name, parent id,
    depth, early and late start and end, total and free float, critical; with
    date columns (start_date, end_date, late_start_date, late_end_date) when
    the plan has a start date."""
    import pandas

    if time_type is None:
        time_type = self.time_types[0]
    columns = self.columns(time_type)
    structure = self.structure
    ids = _numpy.array(self.ids, dtype=object)
    parent_rows = structure["parent"]
    parents = _numpy.where(parent_rows >= 0, ids[_numpy.maximum(parent_rows, 0)], None)
    critical = pandas.array(columns["critical"].astype(bool), dtype="boolean")
    critical[_numpy.isnan(columns["total_float"])] = pandas.NA
    data = {
        "id": ids,
        "name": _numpy.array(self.names, dtype=object),
        "parent": parents,
        "depth": structure["depth"],
        "early_start": columns["early_start"],
        "early_end": columns["early_end"],
        "late_start": columns["late_start"],
        "late_end": columns["late_end"],
        "total_float": columns["total_float"],
        "free_float": columns["free_float"],
        "critical": critical,
    }
    origin = self.origin
    if origin is not None:
        data["start_date"] = _dates(columns["early_start"], origin)
        data["end_date"] = _dates(columns["early_end"], origin)
        data["late_start_date"] = _dates(columns["late_start"], origin)
        data["late_end_date"] = _dates(columns["late_end"], origin)
    return pandas.DataFrame(data, copy=False)


Schedule.to_frame = _to_frame
