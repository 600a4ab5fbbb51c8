#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each one for a while.
#   scripts/ci-fuzz.sh [BUILD_DIR]
# FUZZ_SECONDS (default 60) is the run time of each harness. Any crash,
# sanitizer report, abort or slow input fails the stage; the input that did it
# is left under BUILD_DIR/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"

CXX=clang++ cmake -S fuzz -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target generator_fuzz json_reader_fuzz parse_fuzz validate_fuzz

seeds="$build_dir/seeds"
rm -rf "$seeds" && python3 fuzz/make_seeds.py "$seeds"
mkdir -p "$build_dir/artifacts"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

run() {
    local harness="$1" seed_dir="$2" dict="$3" max_len="$4"
    local work="$build_dir/corpus/$harness"
    mkdir -p "$work"
    echo "== $harness: $seconds s"
    # The first directory collects what the run finds; the seeds stay as they are.
    if ! "$build_dir/$harness" "$work" "$seed_dir" -dict="$dict" -max_len="$max_len" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$build_dir/artifacts/$harness-" >"$build_dir/$harness.log" 2>&1; then
        tail -n 60 "$build_dir/$harness.log"
        echo "$harness failed; the input is under $build_dir/artifacts" >&2
        return 1
    fi
    grep -E '^Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb' \
        "$build_dir/$harness.log" || true
}

run validate_fuzz "$seeds/queries" fuzz/cypher.dict 8192
run parse_fuzz "$seeds/queries" fuzz/cypher.dict 8192
run json_reader_fuzz "$seeds/json" fuzz/json.dict 8192
run generator_fuzz "$seeds/generator" fuzz/json.dict 4096
