#!/usr/bin/python3
"""Every command that README.md shows is run, or is shown to be run elsewhere,
and the code of docs/cpp-usage.md is code that the package test builds.

- vkt-solve command lines run from a scratch folder in which build/, examples/
  and tests/ lead to the built tool and the repository's files; each must
  end with status 0 and print no error;
- "bash scripts/example.sh" runs the vkt-solve line of the script the same way
  (its build steps are those the suite has just made);
- "bash scripts/test.sh" lines must be lines of .ci/run, which CI runs;
- "cmake --install" must be a step of the package test, which installs the
  build and builds tests/package/consumer against it;
- every line of a cmake block must be a line of the consumer's CMakeLists.txt
  and every code line of a cpp block a line of the consumer's main.cpp.
"""
import argparse
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

TOOL_PREFIX = "./build/tools/vkt-solve/vkt-solve"


def code_blocks(readme):
    """(language, lines) of every fenced block."""
    return [(match.group(1), match.group(2).splitlines())
            for match in re.finditer(r"^```(\w*)\n(.*?)^```", readme, re.S | re.M)]


def scratch_folder(source, tool, root):
    """A folder where the README's relative paths lead to the tool and the files."""
    folder = pathlib.Path(root)
    (folder / "build" / "tools" / "vkt-solve").mkdir(parents=True)
    (folder / "build" / "tools" / "vkt-solve" / "vkt-solve").symlink_to(tool)
    for name in ("examples", "tests"):
        (folder / name).symlink_to(source / name)
    return folder


def run_tool_line(line, folder):
    """The fault of one vkt-solve command line, or None."""
    run = subprocess.run(shlex.split(line), cwd=folder, capture_output=True, text=True)
    if run.returncode != 0 or "error" in run.stderr:
        return f"{line!r} ended with status {run.returncode}: {run.stderr.strip()}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--tool", required=True)
    arguments = parser.parse_args()
    source = pathlib.Path(arguments.source).resolve()
    pages = [(source / "README.md").read_text(encoding="utf-8"),
             (source / "docs" / "cpp-usage.md").read_text(encoding="utf-8")]
    ci_lines = (source / ".ci" / "run").read_text(encoding="utf-8").splitlines()
    package_test = (source / "tests" / "package" / "BuildConsumer.cmake").read_text(encoding="utf-8")
    consumer_cmake = [line.strip() for line in
                      (source / "tests" / "package" / "consumer" / "CMakeLists.txt").read_text().splitlines()]
    consumer_code = [line.strip() for name in ("main.cpp", "plan_main.cpp") for line in
                     (source / "tests" / "package" / "consumer" / name).read_text().splitlines()]
    example_lines = [line for line in (source / "scripts" / "example.sh").read_text().splitlines()
                     if line.startswith(TOOL_PREFIX)]

    faults = []
    checked = 0
    with tempfile.TemporaryDirectory() as root:
        folder = scratch_folder(source, pathlib.Path(arguments.tool).resolve(), root)
        for language, lines in (block for page in pages for block in code_blocks(page)):
            for line in (line.strip() for line in lines):
                if not line or line.startswith("#") or line.startswith("//"):
                    continue
                checked += 1
                if language == "sh":
                    if line.startswith(TOOL_PREFIX + " "):
                        fault = run_tool_line(line, folder)
                    elif line == "bash scripts/example.sh":
                        fault = None if example_lines else "scripts/example.sh runs no vkt-solve line"
                        for example in example_lines:
                            fault = fault or run_tool_line(example, folder)
                    elif line.startswith("bash scripts/test.sh"):
                        fault = None if line in ci_lines else f"{line!r} is not run by .ci/run"
                    elif line.startswith("cmake --install build --prefix"):
                        fault = None if "--install ${BUILD_DIR} --prefix" in package_test else \
                            "the package test does not install the build"
                    else:
                        fault = f"no test runs the README command {line!r}"
                elif language == "cmake":
                    fault = None if line in consumer_cmake else f"{line!r} is not in the consumer's CMakeLists.txt"
                elif language == "cpp":
                    code = line.split("  //")[0].strip()
                    fault = None if any(c.split("  //")[0].strip() == code for c in consumer_code) else \
                        f"{line!r} is not in the consumers' main.cpp or plan_main.cpp"
                else:
                    fault = f"a code block without a known language: {line!r}"
                if fault:
                    faults.append(fault)
        # The example's files are written where the README says.
        for written in ("build/house.svg", "build/house.html"):
            if not (folder / written).is_file():
                faults.append(f"the README's commands wrote no {written}")
    for fault in faults:
        print(fault)
    print(f"{checked} lines of README.md and docs/cpp-usage.md checked")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
