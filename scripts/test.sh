#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
#   scripts/test.sh             plain build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/,
#                               with the expensive checks (every kept pass against a fresh one)
#   scripts/test.sh --portable  clang build of the plain C++ fallbacks (VKT_PORTABLE) in build-portable/
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
options=()
case "${1:-}" in
  "") ;;
  --sanitize)
    build_dir=build-sanitize
    options=(-DVKT_SANITIZE=ON -DVKT_EXPENSIVE_CHECKS=ON)
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ;;
  --portable)
    build_dir=build-portable
    options=(-DCMAKE_CXX_COMPILER=clang++ -DVKT_PORTABLE=ON)
    ;;
  *)
    echo "error: unknown option \"$1\" (expected --sanitize or --portable)" >&2
    exit 2
    ;;
esac

bash scripts/install-dependencies.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVKT_WARNINGS_AS_ERRORS=ON \
  -DVKT_BUILD_BENCHMARKS=ON "${options[@]}"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
