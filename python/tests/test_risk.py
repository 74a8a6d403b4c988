"""Risk runs from Python: the same seed gives the same figures, bit for bit,
on any number of threads, on executors and on a Dask cluster of worker
processes; the figures are vkt-solve's; faults are named."""

import concurrent.futures
import json
import math
import random
import subprocess

import pytest

import vktsolve
from conftest import SOURCE_DIR, TOOL

SAMPLES = 3000
SEED = 11


def risk_model(count, seed):
    """A model of `count` tasks in phases, most of them uncertain, with a
    correlation group, a risk event and a pair held together by a maximum
    lag that some samples break."""
    generator = random.Random(seed)
    phases = []
    names = []
    for phase in range(count // 100):
        tasks = []
        for task in range(100):
            name = f"p{phase}t{task}"
            low = generator.randint(1, 5)
            node = {"id": name, "duration": low + 1}
            if generator.random() < 0.9:
                node["uncertainDuration"] = (
                    {"distribution": "triangular", "min": low, "mostLikely": low + 1, "max": low + 6}
                    if generator.random() < 0.7 else
                    {"distribution": "pert", "min": low, "mostLikely": low + 2, "max": low + 9})
            if names and generator.random() < 0.8:
                node["predecessors"] = sorted({generator.choice(names[-300:]) for _ in range(2)})
            tasks.append(node)
            names.append(name)
        phases.append({"id": f"phase{phase}", "children": tasks})
    # The gate fits its partner only when it lasts at most 3.
    phases.append({"id": "gate", "duration": 1, "uncertainDuration": {"distribution": "uniform", "min": 0.5, "max": 4},
                   "links": [{"activity": "partner", "type": "FF", "lag": -100, "maxLag": 1}]})
    phases.append({"id": "partner", "duration": 2, "links": [{"activity": "gate", "type": "SS", "exactLag": 0}]})
    uncertain = [node["id"] for phase in phases[:-2] for node in phase["children"] if "uncertainDuration" in node]
    return {
        "root": {"id": "plan", "children": phases},
        "risk": {
            "correlations": [{"activities": uncertain[:40:4], "rankCorrelation": 0.6}],
            "events": [{"id": "storm", "probability": 0.25, "addedDuration": 5, "activities": uncertain[7:9]}],
        },
    }


@pytest.fixture(scope="module")
def model():
    return risk_model(3000, 5)


@pytest.fixture(scope="module")
def reference(model):
    result = vktsolve.risk(model, SAMPLES, seed=SEED, threads=1, deadline=400)
    # Some samples fail and every kind of figure is there to compare.
    assert 0 < result.failed_samples < SAMPLES
    assert result.events["storm"] > 0
    assert result.activities["sensitivity"].notna().sum() > 2000
    assert len(result.finishes) > 30
    return result


@pytest.mark.parametrize("threads", [2, 8])
def test_thread_counts_give_identical_figures(model, reference, threads):
    seen = []
    result = vktsolve.risk(model, SAMPLES, seed=SEED, threads=threads, deadline=400,
                           progress=lambda done, total: seen.append((done, total)))
    assert result.raw == reference.raw
    assert seen[-1] == (SAMPLES, SAMPLES) and seen == sorted(seen)


def test_an_exception_of_the_progress_call_reaches_the_caller(model):
    def refuse(done, total):
        raise RuntimeError(f"stopped at {done}")

    with pytest.raises(RuntimeError, match="stopped at"):
        vktsolve.risk(model, 200, threads=2, progress=refuse)


@pytest.mark.parametrize("make_executor", [
    lambda: concurrent.futures.ProcessPoolExecutor(3),
    lambda: concurrent.futures.ThreadPoolExecutor(4),
], ids=["processes", "threads"])
def test_executors_give_identical_figures(model, reference, make_executor):
    seen = []
    with make_executor() as executor:
        result = vktsolve.risk(model, SAMPLES, seed=SEED, executor=executor, deadline=400, batch_size=337,
                               progress=lambda done, total: seen.append((done, total)))
    assert result.raw == reference.raw
    assert seen[-1] == (SAMPLES, SAMPLES) and len(seen) == math.ceil(SAMPLES / 337)


# Debian's distributed starts its loop the way its tornado deprecates.
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_a_dask_cluster_of_worker_processes_gives_identical_figures(model, reference):
    distributed = pytest.importorskip("distributed")
    seen = []
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, worker_dashboard_address=None,
                                  silence_logs=40) as cluster, \
            distributed.Client(cluster, timeout=60) as client:
        client.wait_for_workers(3, timeout=60)
        result = vktsolve.risk(model, SAMPLES, seed=SEED, executor=client, deadline=400, batch_size=250,
                               progress=lambda done, total: seen.append(done))
        workers = list(client.scheduler_info()["workers"])
    assert result.raw == reference.raw
    assert len(workers) == 3 and all(address.startswith("tcp://127.0.0.1:") for address in workers), workers
    assert seen[-1] == SAMPLES


def test_the_figures_are_those_of_vkt_solve():
    path = f"{SOURCE_DIR}/examples/house-risk.json"
    run = subprocess.run([TOOL, "--risk", "2000", "--seed", "3", "--deadline", "70", "--format", "json", path],
                         capture_output=True, text=True, check=True)
    tool = json.loads(run.stdout)
    result = vktsolve.risk(path, 2000, seed=3, deadline=70)
    assert result.failed_samples == tool["failedSamples"] == 0
    assert result.deadline_probability == tool["deadlineProbability"]
    assert list(result.finish.percentiles) == tool["planFinish"]["percentiles"]
    assert list(result.finish.histogram["count"]) == tool["planFinish"]["histogram"]["counts"]
    assert result.events == {event["id"]: event["occurrences"] for event in tool["events"]}
    frame = result.activities.set_index("id")
    for row in tool["activities"]:
        assert frame.loc[row["id"], "criticality"] == row["criticality"], row["id"]
        assert frame.loc[row["id"], "finish_p80"] == row["finishP80"], row["id"]
        sensitivity = frame.loc[row["id"], "sensitivity"]
        assert (math.isnan(sensitivity) and row["sensitivity"] is None) or sensitivity == row["sensitivity"]


def test_hand_worked_parallel_branches():
    """A, uniform on [0, 10], beside B, fixed at 5: the plan finishes at
    max(A, 5), so at 5 in half of the samples; A is critical when it is the
    longer, B when it is, and only A's duration drives the finish."""
    model = {"root": {"id": "plan", "children": [
        {"id": "A", "duration": 5, "uncertainDuration": {"distribution": "uniform", "min": 0, "max": 10}},
        {"id": "B", "duration": 5}]}}
    samples = 4000
    error = 4 * math.sqrt(0.25 / samples)
    result = vktsolve.risk(model, samples, seed=2, deadline=5)
    assert abs(result.deadline_probability - 0.5) < error
    assert result.finish.least == 5 and result.finish.percentile(40) == 5
    assert abs(result.finish.percentile(75) - 7.5) < 0.2
    frame = result.activities.set_index("id")
    assert abs(frame.loc["A", "criticality"] - 0.5) < error
    assert abs(frame.loc["B", "criticality"] - 0.5) < error + 1 / samples
    assert math.isnan(frame.loc["B", "sensitivity"]) and frame.loc["A", "sensitivity"] > 0.8
    assert frame.loc["B", "finish_p10"] == frame.loc["B", "finish_p90"] == 5
    assert list(result.drivers()["id"]) == ["A"]


@pytest.mark.parametrize("call, fault, message", [
    (lambda: vktsolve.risk({"root": {"id": "p"}}, 0), ValueError, "at least 1"),
    (lambda: vktsolve.risk({"root": {"id": "p"}}, 10, batch_size=0), ValueError, "batch size"),
    (lambda: vktsolve.risk(vktsolve.Plan("p"), 10), TypeError, "not a Plan"),
    (lambda: vktsolve.risk("/nonexistent/plan.json", 10), FileNotFoundError, "/nonexistent/plan.json"),
    (lambda: vktsolve.risk({"root": {"id": "p", "children": [
        {"id": "a", "duration": 2, "uncertainDuration": {"distribution": "triangular", "min": 3, "mostLikely": 2,
                                                         "max": 1}}]}}, 10, name="mine.json"),
     vktsolve.Error, "mine.json"),
], ids=["no samples", "no batch", "plan object", "missing file", "bad distribution"])
def test_faults_are_named(call, fault, message):
    with pytest.raises(fault, match=message):
        call()


def test_partials_of_another_run_or_missing_samples_are_refused():
    text = open(f"{SOURCE_DIR}/examples/house-risk.json").read()
    job = vktsolve._core.RiskJob(text, "house.json", 200, 1)
    other = vktsolve._core.RiskJob(text, "house.json", 200, 2)
    with pytest.raises(vktsolve.Error, match="house.json: .*come from another run"):
        job.merge([other.run_range(0, 200)])
    with pytest.raises(vktsolve.Error, match="house.json: .*samples are missing from 100"):
        job.merge([job.run_range(0, 100)])
    with pytest.raises(vktsolve.Error, match="do not hold the partial figures"):
        job.merge([b"not a partial"])
