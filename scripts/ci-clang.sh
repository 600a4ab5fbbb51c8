#!/usr/bin/env bash
# Every C++ source of the tree (engine, binding, C++ suites, benchmarks) compiled
# by clang with the project's flags, syntax and semantics only: the suites are
# built and run with GCC, and this keeps them building with clang too. Any
# warning fails the stage.
#   scripts/ci-clang.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/clang}"

CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DTARNWICK_BUILD_TESTS=ON \
    -DTARNWICK_BUILD_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Each compile command without its output and optimisation: what clang checks
# is the same, and no object is written.
python3 - "$build_dir/compile_commands.json" >"$build_dir/syntax_commands" <<'PY'
import json, shlex, sys

for entry in json.load(open(sys.argv[1])):
    words, keep, skip = shlex.split(entry["command"]), [], False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c" and not word.startswith("-O"):
            keep.append(word)
    keep[1:1] = ["-fsyntax-only", "-Werror"]
    print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(keep))
PY
count="$(wc -l <"$build_dir/syntax_commands")"
tr '\n' '\0' <"$build_dir/syntax_commands" | xargs -0 -P "$(nproc)" -n 1 bash -c
echo "clang: $count sources compile without a warning"
