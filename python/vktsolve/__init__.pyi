"""Type stubs of vktsolve: exact, incremental project scheduling."""

from typing import Any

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
