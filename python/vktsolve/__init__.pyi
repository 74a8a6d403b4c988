"""Type stubs of vktsolve: exact, incremental project scheduling."""

from concurrent.futures import Executor
from os import PathLike
from typing import Any, Callable, Optional, Union

import pandas

from ._core import (
    DisplayedType as DisplayedType,
    Error as Error,
    LinkType as LinkType,
    Plan as Plan,
    PlanFormat as PlanFormat,
    ReportFormat as ReportFormat,
    Schedule as Schedule,
    TimeType as TimeType,
    TimeUnit as TimeUnit,
    WhatIfSession as WhatIfSession,
    read_plan as read_plan,
    read_plan_text as read_plan_text,
    solve as solve,
    write_report as write_report,
)

def plan_from_dict(model: dict[str, Any], name: str = "<dict>") -> Plan:
    """The plan of a model given as dicts, in the JSON model format of vkt-solve, checked as a file is."""

class TimeFigures:
    """The distribution of one time over the samples that succeeded."""
    mean: float
    deviation: float
    least: float
    greatest: float
    percentiles: pandas.Series
    percentile_error: float
    histogram: pandas.DataFrame
    def percentile(self, k: int) -> float:
        """The k-th percentile, k from 1 to 99."""

class RiskResult:
    """The figures of a risk run."""
    raw: dict[str, Any]
    samples: int
    failed_samples: int
    first_failed_sample: Optional[int]
    seed: int
    deadline: Optional[float]
    deadline_probability: Optional[float]
    finish: Optional[TimeFigures]
    events: dict[str, int]
    notes: list[str]
    activities: pandas.DataFrame
    finishes: dict[str, TimeFigures]
    def drivers(self, count: int = 10) -> pandas.DataFrame:
        """The activities whose durations go most with the plan's finish."""

def risk(plan: Union[str, PathLike[str], dict[str, Any]], samples: int, seed: int = 1,
         executor: Optional[Executor | Any] = None, *, threads: Optional[int] = None,
         deadline: Optional[float] = None, batch_size: Optional[int] = None, max_activities: Optional[int] = None,
         name: Optional[str] = None, progress: Optional[Callable[[int, int], None]] = None) -> RiskResult:
    """Samples the uncertain durations of a JSON model and answers its risk figures."""
