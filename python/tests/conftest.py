"""What the tests share: the tool, the sources, and random plans as dicts."""

import json
import os
import random
import subprocess

import pytest

SOURCE_DIR = os.environ.get("VKT_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
TOOL = os.environ.get("VKT_SOLVE_PATH", "vkt-solve")


def tool_json(path, *options):
    """vkt-solve's JSON report of the plan at `path`, parsed."""
    result = subprocess.run([TOOL, "--format", "json", *options, path], capture_output=True, text=True)
    assert result.returncode in (0, 1), result.stderr
    return json.loads(result.stdout)


def random_model(seed, count):
    """A model dict of `count` activities under random parents, with random
    links of every kind between activities of which neither holds the other."""
    generator = random.Random(seed)
    parents = {}
    nodes = {"root": {"id": "root", "children": []}}
    for index in range(1, count + 1):
        name = f"a{index}"
        parent = "root" if index == 1 or generator.random() < 0.7 else f"a{generator.randint(1, index - 1)}"
        parents[name] = parent
        node = {"id": name, "duration": generator.randint(0, 40) / 4}
        if generator.random() < 0.1:
            node["durationType5"] = generator.randint(0, 10)
        nodes[name] = node
        nodes[parent].setdefault("children", []).append(node)

    def holds(ancestor, node):
        while node != "root":
            if node == ancestor:
                return True
            node = parents[node]
        return False

    kinds = ["predecessors", "startStart", "endEnd", "delayPredecessors"]
    for _ in range(count // 2):
        first, second = sorted(generator.sample(range(1, count + 1), 2)) if count > 1 else (1, 1)
        a, b = f"a{first}", f"a{second}"
        if a == b or holds(a, b) or holds(b, a):
            continue
        kind = generator.choice(kinds)
        successor = nodes[b]
        if kind == "predecessors":
            successor.setdefault(kind, []).append(a)
        else:
            delay = generator.randint(1, 4)
            # Mostly a least lag; now and then a range from 0 or an exact lag.
            mode = generator.choice([0, 0, 0, 0, 1, 2])
            successor.setdefault(kind, []).append({"activity": a, "delay": delay, "mode": mode})
    for node in nodes.values():
        for kind in kinds:
            if kind in node:
                # One relation per kind and pair is the model's rule.
                seen, kept = set(), []
                for entry in node[kind]:
                    other = entry if isinstance(entry, str) else entry["activity"]
                    if other not in seen:
                        seen.add(other)
                        kept.append(entry)
                node[kind] = kept
    add_planner_links(generator, nodes, count)
    return {"root": nodes["root"]}


def add_planner_links(generator, nodes, count):
    """Adds links in a planner's words between leaves: every type, with a
    maximum lag or an exact one now and then (always for SF, which needs one
    unless a fixed duration carries it), on pairs that no other relation ties."""
    leaves = [name for name, node in nodes.items() if name != "root" and not node.get("children")]
    taken = set()
    for node in nodes.values():
        for kind in ("predecessors", "startStart", "endEnd", "delayPredecessors"):
            for entry in node.get(kind, []):
                other = entry if isinstance(entry, str) else entry["activity"]
                taken.add(frozenset((other, node["id"])))
    for _ in range(count // 4):
        if len(leaves) < 2:
            return
        # From the earlier leaf to the later one, as the other relations go.
        a, b = sorted(generator.sample(leaves, 2), key=lambda name: int(name[1:]))
        if frozenset((a, b)) in taken:
            continue
        taken.add(frozenset((a, b)))
        link_type = generator.choice(["FS", "SS", "FF", "SF"])
        link = {"activity": a, "type": link_type}
        # An SF link's range spans the later leaf's whole chain, so it gets a wide one.
        shape = "range" if link_type == "SF" else generator.choice(["lag"] * 2 + ["range"] * 5 + ["exact"])
        lag = generator.randint(-2, 4)
        if shape == "exact":
            link["exactLag"] = lag
        else:
            link["lag"] = lag
            if shape == "range":
                link["maxLag"] = lag + generator.randint(*((20, 80) if link_type == "SF" else (0, 60)))
        nodes[b].setdefault("links", []).append(link)


@pytest.fixture
def write_model(tmp_path):
    """Writes a model dict to a JSON file and answers its path."""

    def write(model, name="plan.json"):
        path = tmp_path / name
        path.write_text(json.dumps(model))
        return str(path)

    return write
