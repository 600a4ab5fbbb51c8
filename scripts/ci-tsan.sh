#!/usr/bin/env bash
# The worker pool and validation on it, from several calling threads, under
# ThreadSanitizer. Any report fails the stage.
#   scripts/ci-tsan.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/tsan}"

cmake -S . -B "$build_dir" -G Ninja -DTARNWICK_BUILD_TESTS=ON -DTARNWICK_BUILD_MODULE=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTARNWICK_SANITIZE=thread >/dev/null
cmake --build "$build_dir" --target test_pool test_hardening

# The pool test forks a child that starts a new pool; the runtime allows that
# only when told to.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:die_after_fork=0"
"$build_dir/test_pool"
"$build_dir/test_hardening" --gtest_filter="PoolValidation.*" --gtest_repeat=3
