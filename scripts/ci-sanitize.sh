#!/usr/bin/env bash
# The C++ suites under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# Python suite against the same instrumented module (the sanitizer runtime
# preloaded into the interpreter). Any report fails the stage.
#   scripts/ci-sanitize.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/asan}"

cmake -S . -B "$build_dir" -G Ninja -DTARNWICK_BUILD_TESTS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTARNWICK_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=undefined \
    >/dev/null
cmake --build "$build_dir"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
    ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)"

# The interpreter is not instrumented: its own allocations stay out of the
# leak report, and the C++ runtime is preloaded so that the runtime's
# exception interceptor finds it.
asan_runtime="$(g++ -print-file-name=libasan.so)"
cxx_runtime="$(g++ -print-file-name=libstdc++.so)"
export LD_PRELOAD="$asan_runtime $cxx_runtime"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export PYTHONPATH="$PWD/$build_dir"
case "$(python3 -c 'import _tarnwick; print(_tarnwick.__file__)')" in
    "$PWD/$build_dir"/*) ;;
    *) echo "the instrumented module was not the one imported" >&2; exit 1 ;;
esac
(cd tests && python3 -m pytest -q -p no:cacheprovider .)
