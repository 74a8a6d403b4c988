#!/usr/bin/python3
"""The JSON Schema of the model file against the models and against vkt-solve.

Every example and valid test model must satisfy the schema and be read by
vkt-solve; every invalid test model must be refused by both, vkt-solve with
status 2 and a message that names the file and the JSON path of the fault.
Every model that a page of the documentation shows (a json block with a
root) must satisfy the schema and solve, and when a text block follows it,
vkt-solve's table must be that text (the model read from a file named after
its root's id).
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys
import tempfile

import jsonschema


def schema_errors(validator, path):
    with open(path, encoding="utf-8") as model:
        return [error.message for error in validator.iter_errors(json.load(model))]


def page_models(page):
    """(model text, shown schedule or None) of every model on a page."""
    blocks = [(match.group(1), match.group(2))
              for match in re.finditer(r"^```(\w*)\n(.*?)^```", page.read_text(encoding="utf-8"), re.S | re.M)]
    models = []
    for index, (language, text) in enumerate(blocks):
        if language != "json" or '"root"' not in text:
            continue
        following = blocks[index + 1] if index + 1 < len(blocks) else None
        models.append((text, following[1] if following and following[0] == "text" else None))
    return models


def check_page(validator, tool, page, faults):
    """The faults of the models a page shows; their count."""
    models = page_models(page)
    for number, (text, shown) in enumerate(models, 1):
        place = f"{page}: model {number}"
        for error in validator.iter_errors(json.loads(text)):
            faults.append(f"{place}: the schema refuses it: {error.message}")
        # The file is named after the root's id, which the table's title shows.
        with tempfile.TemporaryDirectory() as folder:
            name = json.loads(text)["root"]["id"] + ".json"
            (pathlib.Path(folder) / name).write_text(text, encoding="utf-8")
            run = subprocess.run([str(pathlib.Path(tool).resolve()), name], cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            faults.append(f"{place}: vkt-solve ends with status {run.returncode}: {run.stderr.strip()}")
        elif shown is not None and run.stdout != shown:
            faults.append(f"{place}: vkt-solve prints\n{run.stdout}instead of the schedule shown\n{shown}")
    return len(models)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--schema", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--valid", nargs="+", required=True, help="folders of models that must be accepted")
    parser.add_argument("--invalid", required=True, help="folder of models that must be refused")
    parser.add_argument("--pages", nargs="*", default=[], help="pages of the documentation whose models must solve")
    arguments = parser.parse_args()

    with open(arguments.schema, encoding="utf-8") as text:
        schema = json.load(text)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    faults = []
    valid = sorted(p for folder in arguments.valid for p in pathlib.Path(folder).glob("*.json"))
    invalid = sorted(pathlib.Path(arguments.invalid).glob("*.json"))
    if not valid or not invalid:
        faults.append("no models found")
    for path in valid:
        for message in schema_errors(validator, path):
            faults.append(f"{path}: the schema refuses a valid model: {message}")
        run = subprocess.run([arguments.tool, "--format", "csv", str(path)], capture_output=True, text=True)
        if run.returncode == 2:
            faults.append(f"{path}: vkt-solve refuses a valid model: {run.stderr.strip()}")
    for path in invalid:
        if not schema_errors(validator, path):
            faults.append(f"{path}: the schema accepts an invalid model")
        run = subprocess.run([arguments.tool, str(path)], capture_output=True, text=True)
        if run.returncode != 2 or f"vkt-solve: error: {path}: /" not in run.stderr:
            faults.append(f"{path}: vkt-solve does not refuse it with its place (status {run.returncode}): "
                          f"{run.stderr.strip()}")
    shown = sum(check_page(validator, arguments.tool, pathlib.Path(page), faults) for page in arguments.pages)
    if arguments.pages and not shown:
        faults.append("no models found on the pages")
    for fault in faults:
        print(fault)
    print(f"{len(valid)} valid, {len(invalid)} invalid and {shown} documented models checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
