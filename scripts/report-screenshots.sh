#!/usr/bin/env bash
# Makes the pictures of the HTML report in docs/images again: the reports of
# the example and of a PSPLIB j120 project, opened in the system's chromium.
# Runs from the repository's root with relative paths only, so that nothing
# of the machine (a home or build folder) shows in the pictures.
# Needs a build (build/tools/vkt-solve/vkt-solve) and the browser tests'
# packages (scripts/install-dependencies.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

tool=build/tools/vkt-solve/vkt-solve
pages=build/report-screenshots
if [ ! -x "$tool" ]; then
  echo "error: $tool is missing: build first (see README.md)" >&2
  exit 1
fi
mkdir -p "$pages"
"$tool" --html "$pages/house.html" --start-date 2027-03-01 --status-date 2027-04-02 examples/house.json > /dev/null
"$tool" --html "$pages/j120.html" tests/data/psplib/j120/j12010_1.sm > /dev/null 2>&1
node scripts/report-screenshots.mjs "$pages" docs/images
