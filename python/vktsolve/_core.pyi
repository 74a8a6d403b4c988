"""Type stubs of vktsolve._core, the extension module over the value-type API."""

from typing import Any, Callable, ClassVar, Optional

import numpy
import numpy.typing
import pandas

class Error(ValueError):
    """A fault of a plan, an edit or a file, with vkt-solve's message."""

class TimeType:
    """The fourteen time types an activity carries its times in."""
    TYPE1: ClassVar["TimeType"]
    TYPE2: ClassVar["TimeType"]
    TYPE3: ClassVar["TimeType"]
    TYPE4: ClassVar["TimeType"]
    TYPE5: ClassVar["TimeType"]
    TYPE6: ClassVar["TimeType"]
    TYPE7: ClassVar["TimeType"]
    TYPE8: ClassVar["TimeType"]
    TYPE9: ClassVar["TimeType"]
    TYPE10: ClassVar["TimeType"]
    TYPE11: ClassVar["TimeType"]
    TYPE12: ClassVar["TimeType"]
    TYPE13: ClassVar["TimeType"]
    TYPE14: ClassVar["TimeType"]
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

class DisplayedType:
    """The seven displayed types; 5 solves time type 12, 7 solves 14, the others 11."""
    TYPE1: ClassVar["DisplayedType"]
    TYPE2: ClassVar["DisplayedType"]
    TYPE3: ClassVar["DisplayedType"]
    TYPE4: ClassVar["DisplayedType"]
    TYPE5: ClassVar["DisplayedType"]
    TYPE6: ClassVar["DisplayedType"]
    TYPE7: ClassVar["DisplayedType"]
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

class LinkType:
    """Which ends of two activities a link ties (FS: the successor starts after the predecessor finishes)."""
    FS: ClassVar["LinkType"]
    SS: ClassVar["LinkType"]
    FF: ClassVar["LinkType"]
    SF: ClassVar["LinkType"]
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

class TimeUnit:
    """The unit of one time step of a dated plan."""
    DAYS: ClassVar["TimeUnit"]
    HOURS: ClassVar["TimeUnit"]
    MINUTES: ClassVar["TimeUnit"]
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

class PlanFormat:
    """The plan files read: JSON, PSPLIB (.sm), ProGen/max (.sch)."""
    JSON: ClassVar["PlanFormat"]
    PSPLIB: ClassVar["PlanFormat"]
    PROGEN_MAX: ClassVar["PlanFormat"]
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

class ReportFormat:
    """The reports vkt-solve writes."""
    TABLE: ClassVar["ReportFormat"]
    CSV: ClassVar["ReportFormat"]
    JSON: ClassVar["ReportFormat"]
    SVG: ClassVar["ReportFormat"]
    HTML: ClassVar["ReportFormat"]
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

class Plan:
    """A plan: a tree of activities under a root, and links between them."""
    def __init__(self, root_id: str = "root", root_name: str = "") -> None:
        """A plan of the root alone, which starts at 0 and spans its descendants."""
    def add_activity(self, id: str, duration: float = 0.0, parent: str = "", name: str = "",
                     duration_type5: Optional[float] = None, duration_type7: Optional[float] = None,
                     lower_bound: float = 0.0, start: float = 0.0, expanded: bool = True,
                     deadline: Optional[float] = None, as_late_as_possible: bool = False) -> "Plan":
        """Adds an activity under `parent` (the root when empty), which must be in the plan already."""
    def add_link(self, predecessor: str, successor: str, type: LinkType = LinkType.FS, lag: float = 0.0,
                 max_lag: Optional[float] = None, query: str = "") -> "Plan":
        """Adds a link: the successor's point minus the predecessor's lies between lag and max_lag."""
    def set_start_date(self, start: str, unit: TimeUnit = TimeUnit.DAYS) -> "Plan":
        """Dates the times: time 0 is `start`, YYYY-MM-DD or YYYY-MM-DDTHH:MM."""
    displayed_type: Optional[DisplayedType]
    """The displayed type solved when the solve names none."""
    @property
    def start_date(self) -> str:
        """The start date as given; empty when none."""
    @property
    def start_date_unit(self) -> TimeUnit:
        """The unit of one time step."""
    @property
    def notes(self) -> list[str]:
        """What reading the plan noticed."""
    def activities(self) -> list[dict[str, Any]]:
        """The activities as dicts, the root first, in the order they were added."""
    def links(self) -> list[dict[str, Any]]:
        """The links as dicts, in a planner's words."""
    def __len__(self) -> int: ...

class Schedule:
    """The result of a solve: one row per activity in pre-order."""
    @property
    def ids(self) -> list[str]:
        """The activity ids, row by row."""
    @property
    def names(self) -> list[str]:
        """The activity names, row by row."""
    @property
    def structure(self) -> dict[str, numpy.typing.NDArray[Any]]:
        """Arrays over the rows: parent (-1 for the root), depth, has_children, fake."""
    def row(self, id: str) -> int:
        """The row of an activity id or a fake's label."""
    @property
    def time_types(self) -> list[TimeType]:
        """The solved time types, ascending."""
    def columns(self, time_type: TimeType) -> dict[str, numpy.typing.NDArray[Any]]:
        """Read-only numpy arrays over the schedule's own storage (no copy): NaN where a figure is absent."""
    def times(self, time_type: TimeType, id: str) -> dict[str, Any]:
        """The figures of one activity; None where absent."""
    @property
    def warning(self) -> str:
        """Empty after a clean solve."""
    @property
    def failed(self) -> bool:
        """Whether a pass failed, leaving times uncomputed."""
    @property
    def loop_activities(self) -> list[str]:
        """The activities of the endless loop that made the solve fail."""
    @property
    def notes(self) -> list[str]:
        """What the solve or the edits did unexpectedly."""
    @property
    def origin(self) -> Optional[tuple[int, int]]:
        """(minutes of time 0 since 1970-01-01, minutes per time step) of a dated plan, else None."""
    def to_frame(self, time_type: Optional[TimeType] = None) -> pandas.DataFrame:
        """One time type's schedule as a DataFrame, one row per activity, dates when the plan has a start date."""

class WhatIfSession:
    """The editable network of a plan: edits change it only, and each solve re-solves them."""
    def __init__(self, plan: Plan, *, displayed: Optional[DisplayedType] = None, all_types: bool = False,
                 deadline: Optional[float] = None, max_activities: Optional[int] = None) -> None: ...
    def set_duration(self, activity: str, duration: float) -> None:
        """Sets an activity's duration in the network."""
    def add_link(self, predecessor: str, successor: str, type: LinkType = LinkType.FS, lag: float = 0.0,
                 max_lag: Optional[float] = None) -> None:
        """Adds a link meaning what the plan's add_link means; SF needs a max_lag here."""
    def remove_link(self, predecessor: str, successor: str, type: Optional[LinkType] = None) -> None:
        """Removes the successor's link of `type` to the predecessor, or every relation between the two."""
    def add_fake(self, parent: str, duration: float) -> str:
        """Adds a placeholder child; answers its label fake-N."""
    def move(self, activity: str, old_parent: str, new_parent: str) -> None:
        """Moves an activity to another parent."""
    def solve(self) -> Schedule:
        """Solves the edited network."""

def solve(plan: Plan, *, displayed: Optional[DisplayedType] = None, all_types: bool = False,
          deadline: Optional[float] = None, max_activities: Optional[int] = None) -> Schedule:
    """Solves the plan as vkt-solve does: early and late dates, float and the critical mark."""
def read_plan(path: str, format: Optional[PlanFormat] = None) -> Plan:
    """Reads a plan file in `format` or the one its extension names (.json, .sm, .sch)."""
def read_plan_text(text: str, format: PlanFormat, name: str = "<text>") -> Plan:
    """Reads a plan from text; messages name it `name`."""
def write_report(schedule: Schedule, format: ReportFormat, path: Optional[str] = None,
                 float_columns: bool = False) -> Optional[str]:
    """The report vkt-solve writes, as text, or written to `path` all or nothing."""
def _solve_seconds(plan: Plan, all_types: bool = False) -> float:
    """The seconds of one solve timed in C++, for benchmarks."""

class RiskJob:
    """A risk run of a JSON model, prepared once; its sample ranges run here or elsewhere and their partial figures
    merge into those of the whole run."""
    def __init__(self, text: str, name: str, samples: int, seed: int, threads: Optional[int] = None,
                 deadline: Optional[float] = None, max_activities: Optional[int] = None) -> None: ...
    @property
    def samples(self) -> int: ...
    @property
    def notes(self) -> list[str]: ...
    def run_range(self, first: int, end: int, threads: int = 0,
                  progress: Optional[Callable[[int, int], None]] = None) -> bytes:
        """Samples [first, end) on `threads` threads (0: one per core); their partial figures as bytes."""
    def merge(self, partials: list[bytes]) -> dict[str, Any]:
        """The figures of partials that cover the samples once each, as dicts and lists."""
