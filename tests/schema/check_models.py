#!/usr/bin/python3
"""The JSON Schema of the model file against the models and against vkt-solve.

Every example and valid test model must satisfy the schema and be read by
vkt-solve; every invalid test model must be refused by both, vkt-solve with
status 2 and a message that names the file and the JSON path of the fault.
"""
import argparse
import json
import pathlib
import subprocess
import sys

import jsonschema


def schema_errors(validator, path):
    with open(path, encoding="utf-8") as model:
        return [error.message for error in validator.iter_errors(json.load(model))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--schema", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--valid", nargs="+", required=True, help="folders of models that must be accepted")
    parser.add_argument("--invalid", required=True, help="folder of models that must be refused")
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
    for fault in faults:
        print(fault)
    print(f"{len(valid)} valid and {len(invalid)} invalid models checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
