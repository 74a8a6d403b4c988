#!/usr/bin/env bash
# Builds the library and schedules the bundled example project.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target vkt-example >/dev/null
./build/tools/vkt-example/vkt-example
