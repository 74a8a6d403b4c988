#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS [TARGET...]]   60 seconds each, every target by default
# A finding fails the run and leaves its input in build-fuzz/findings/TARGET/;
# once the fault is fixed, commit the input under fuzz/regressions/TARGET/,
# where the ordinary test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(json_reader risk_model_reader risk_partial_reader psplib_reader progen_max_reader csv_task_list mspdi_reader solve_path velt_manager network_edits hook_edits)
fi
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "error: the time per target must be a positive number of seconds, not \"$seconds\"" >&2
  exit 2
fi

bash scripts/install-dependencies.sh
jobs=$(nproc 2>/dev/null || echo 2)
build_dir=build-fuzz
cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVKT_WARNINGS_AS_ERRORS=ON -DVKT_SANITIZE=ON -DVKT_BUILD_FUZZERS=ON -DVKT_BUILD_TESTS=OFF \
  -DVKT_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ORX_CATALOG_PATH="$PWD/catalogs"
export ASAN_OPTIONS="detect_leaks=1"
failed=()
for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  findings="$build_dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  inputs=("$corpus" "fuzz/corpus/$target")
  if [ -d "fuzz/regressions/$target" ]; then
    inputs+=("fuzz/regressions/$target")
  fi
  echo "== fuzzing $target for $seconds seconds" >&2
  if ! "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" > "$findings/log.txt" 2>&1; then
    tail -n 60 "$findings/log.txt" >&2
    failed+=("$target")
  fi
  grep -E '^Done' "$findings/log.txt" >&2 || true
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "error: fuzzing found faults in: ${failed[*]} (inputs in $build_dir/findings/)" >&2
  exit 1
fi
echo "fuzzing found nothing in ${targets[*]}" >&2
