#!/usr/bin/env bash
# Builds vkt-solve and schedules the bundled example projects: prints the
# house's schedule, writes its Gantt chart to build/house.svg and its
# interactive report to build/house.html, then prints the schedule of a
# foundation in working time (an office week with public holidays, pumps that
# run day and night, concrete that cures for three elapsed days).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target vkt-solve >/dev/null
./build/tools/vkt-solve/vkt-solve --gantt build/house.svg --html build/house.html examples/house.json
./build/tools/vkt-solve/vkt-solve examples/site.json
echo "Gantt chart written to build/house.svg, interactive report to build/house.html (open them in a browser)"
