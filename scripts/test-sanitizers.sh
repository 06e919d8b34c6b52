#!/usr/bin/env bash
# Runs the whole suite once more in an AddressSanitizer + UndefinedBehaviorSanitizer build,
# and the worker and process-runner tests in a ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
suppressions=$PWD/tests/sanitizers

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPOCKETREEL_ASAN=ON -DPOCKETREEL_WERROR=ON >/dev/null
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

tsan_tests='^(platform_ProcessRunnerTest|ui_ConversionTest)$'
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DPOCKETREEL_TSAN=ON -DPOCKETREEL_WERROR=ON >/dev/null
cmake --build build-tsan --parallel "$jobs" --target platform_ProcessRunnerTest ui_ConversionTest \
  msavcoder msavcoder2 factory_config
TSAN_OPTIONS=suppressions=$suppressions/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -R "$tsan_tests"
