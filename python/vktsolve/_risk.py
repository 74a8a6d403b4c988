"""Schedule risk from Python: the samples of a risk run on this machine's
threads, on a concurrent.futures executor or on a Dask cluster.

The samples are cut into batches by index range; each worker opens the plan
once, samples its batches on its own copy of the network and sends back the
partial figures of each, as bytes; the caller merges them into the figures
one process gives with the same seed, bit for bit.
"""

import hashlib as _hashlib
import json as _json
import os as _os
import threading as _threading

import numpy as _numpy
import pandas as _pandas

from ._core import Plan as _Plan
from ._core import RiskJob as _RiskJob

# Batches are cut by sample index alone, whatever the number of workers.
DEFAULT_BATCH_SIZE = 1000

# The percentiles every activity carries, in the order the job gives them.
_ACTIVITY_PERCENTILES = (10, 50, 80, 90)


class _RunInputs:
    """What a worker needs to open the same run: the model's text and the
    run's settings, which pickle as they are; a digest of them names the run."""

    def __init__(self, text, name, samples, seed, deadline, max_activities):
        self.text = text
        self.name = name
        self.samples = samples
        self.seed = seed
        self.deadline = deadline
        self.max_activities = max_activities
        settings = _json.dumps([name, samples, seed, deadline, max_activities])
        self.token = _hashlib.sha256((settings + "\0" + text).encode()).hexdigest()

    def open(self, threads=None):
        return _RiskJob(self.text, self.name, self.samples, self.seed, threads=threads, deadline=self.deadline,
                        max_activities=self.max_activities)


# Each worker thread keeps the job it opened last, so that its next batches
# of the same run do not build the network again.
_WORKER = _threading.local()


def _sample_range(inputs, first, end, threads):
    """Runs on a worker: the partial figures of samples [first, end)."""
    job = getattr(_WORKER, "job", None)
    if getattr(_WORKER, "token", None) != inputs.token:
        _WORKER.job = None  # the last run's network goes before the next is built
        job = inputs.open()
        _WORKER.job, _WORKER.token = job, inputs.token
    return job.run_range(first, end, threads)


def _is_dask_client(executor):
    return type(executor).__module__.split(".")[0] == "distributed" and hasattr(executor, "scatter")


def _model_text(plan, name):
    if isinstance(plan, dict):
        return _json.dumps(plan), name or "<dict>"
    if isinstance(plan, (str, _os.PathLike)):
        path = _os.fspath(plan)
        try:
            with open(path, encoding="utf-8") as file:
                return file.read(), name or path
        except OSError as error:
            raise FileNotFoundError(f"{path}: cannot read the model: {error.strerror}") from None
    if isinstance(plan, _Plan):
        raise TypeError("risk() reads the uncertain durations from the model itself: give the path of the JSON "
                        "model or its dict, not a Plan")
    raise TypeError(f"risk() takes the path of a JSON model or its dict, not {type(plan).__name__}")


def _batches(samples, batch_size):
    return [(first, min(samples, first + batch_size)) for first in range(0, samples, batch_size)]


def risk(plan, samples, seed=1, executor=None, *, threads=None, deadline=None, batch_size=None,
         max_activities=None, name=None, progress=None):
    """Samples the uncertain durations of a JSON model `samples` times and
    answers a :class:`RiskResult`.

    `plan` is the path of a JSON model or the model as dicts, with its
    ``uncertainDuration`` fields and ``risk`` object. Without `executor` the
    samples run on `threads` threads of this process (every core by
    default); with a ``concurrent.futures.Executor`` or a Dask
    ``distributed.Client`` they run there in batches of `batch_size` samples
    (on `threads` threads each, one by default). The same seed gives the same
    figures whatever runs them. `progress(done, total)` hears of the samples
    done: every quarter of a second on threads, after each batch elsewhere;
    an exception it raises reaches the caller once the samples are done.
    Faults raise :class:`Error` with vkt-solve's message."""
    if isinstance(samples, bool) or not isinstance(samples, int) or samples < 1:
        raise ValueError("the number of samples must be a whole number of at least 1")
    if batch_size is not None and (isinstance(batch_size, bool) or not isinstance(batch_size, int) or batch_size < 1):
        raise ValueError("the batch size must be a whole number of at least 1")
    text, model_name = _model_text(plan, name)
    inputs = _RunInputs(text, model_name, samples, seed, deadline, max_activities)
    job = inputs.open(threads)
    if executor is None:
        partials = [job.run_range(0, samples, threads or 0, progress)]
    else:
        batches = _batches(samples, batch_size or DEFAULT_BATCH_SIZE)
        per_batch = threads or 1
        if _is_dask_client(executor):
            partials = _run_on_dask(executor, inputs, batches, per_batch, progress, samples)
        else:
            futures = [executor.submit(_sample_range, inputs, first, end, per_batch) for first, end in batches]
            partials = []
            for (first, end), future in zip(batches, futures):
                partials.append(future.result())
                if progress is not None:
                    progress(end, samples)
    return RiskResult(job.merge(partials))


def _run_on_dask(client, inputs, batches, threads, progress, samples):
    """The partials of `batches` from the workers of a Dask client, the
    model sent to each worker once."""
    from distributed import as_completed

    shared = client.scatter(inputs, broadcast=True)
    futures = [client.submit(_sample_range, shared, first, end, threads, pure=False) for first, end in batches]
    try:
        if progress is not None:
            sizes = {future.key: end - first for future, (first, end) in zip(futures, batches)}
            done = 0
            for future in as_completed(futures):
                future.result()
                done += sizes[future.key]
                progress(done, samples)
        return client.gather(futures)
    finally:
        client.cancel(futures + [shared])


def _time_figures(raw):
    return None if raw is None else TimeFigures(raw)


class TimeFigures:
    """The distribution of one time over the samples that succeeded: `mean`,
    `deviation`, `least`, `greatest`, `percentiles` (a Series indexed 1 to
    99), `percentile_error` (0 when exact, else the width of the bins the
    percentiles come from) and `histogram` (a frame of bins: low, high,
    count)."""

    def __init__(self, raw):
        self.mean = raw["mean"]
        self.deviation = raw["deviation"]
        self.least = raw["least"]
        self.greatest = raw["greatest"]
        self.percentiles = _pandas.Series(raw["percentiles"], index=range(1, 100), name="percentile")
        self.percentile_error = raw["percentile_error"]
        edges = raw["histogram_edges"]
        self.histogram = _pandas.DataFrame(
            {"low": edges[:-1], "high": edges[1:], "count": _numpy.asarray(raw["histogram_counts"], dtype="int64")})

    def percentile(self, k):
        """The k-th percentile, k from 1 to 99."""
        return float(self.percentiles[k])

    def __repr__(self):
        return (f"<TimeFigures mean {self.mean:g} P50 {self.percentile(50):g} P80 {self.percentile(80):g} "
                f"P90 {self.percentile(90):g}>")


class RiskResult:
    """The figures of a risk run.

    `samples`, `failed_samples` (those whose durations break a constraint,
    left out of every figure) and `first_failed_sample`; `finish`, the
    :class:`TimeFigures` of the plan's finish (None when every sample
    failed); `deadline_probability` when a deadline was given; `events`, the
    samples in which each risk event occurred; `activities`, a DataFrame with
    one row per activity in the network; `notes`. `raw` holds every figure as
    the engine gives it, in dicts and lists."""

    def __init__(self, raw):
        self.raw = raw
        self.samples = raw["samples"]
        self.failed_samples = raw["failed_samples"]
        self.first_failed_sample = raw["first_failed_sample"]
        self.seed = raw["seed"]
        self.deadline = raw["deadline"]
        self.deadline_probability = raw["deadline_probability"]
        self.finish = _time_figures(raw["finish"])
        self.events = dict(raw["events"])
        self.notes = list(raw["notes"])
        self.activities = self._frame(raw["activities"])
        self.finishes = {row["id"]: TimeFigures(row["finish_figures"])
                         for row in raw["activities"] if row["finish_figures"] is not None}

    @staticmethod
    def _frame(rows):
        columns = {"id": [row["id"] for row in rows], "name": [row["name"] for row in rows]}
        for side in ("start", "finish"):
            for index, k in enumerate(_ACTIVITY_PERCENTILES):
                columns[f"{side}_p{k}"] = _numpy.array([row[side][index] for row in rows], dtype=float)
        columns["criticality"] = _numpy.array([row["criticality"] for row in rows], dtype=float)
        columns["sensitivity"] = _numpy.array(
            [_numpy.nan if row["sensitivity"] is None else row["sensitivity"] for row in rows], dtype=float)
        columns["percentile_error"] = _numpy.array([row["percentile_error"] for row in rows], dtype=float)
        for key in ("uncertain", "has_children", "milestone"):
            columns[key] = _numpy.array([row[key] for row in rows], dtype=bool)
        return _pandas.DataFrame(columns)

    def drivers(self, count=10):
        """The `count` activities whose durations go most with the plan's
        finish (greatest absolute sensitivity first)."""
        frame = self.activities.dropna(subset=["sensitivity"])
        order = frame["sensitivity"].abs().sort_values(ascending=False, kind="stable").index
        return frame.loc[order].head(count).reset_index(drop=True)

    def __eq__(self, other):
        return isinstance(other, RiskResult) and self.raw == other.raw

    __hash__ = None

    def __repr__(self):
        finish = "every sample failed" if self.finish is None else f"finish P50 {self.finish.percentile(50):g}"
        return f"<RiskResult {self.samples} samples, {self.failed_samples} failed, {finish}>"
