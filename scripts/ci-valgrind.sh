#!/usr/bin/env bash
# The installed module under valgrind's memcheck, driven through every entry
# point: catches reads of uninitialised memory, which AddressSanitizer does
# not. The interpreter itself is not built for valgrind and reports noise of
# its own, so only reports with a frame in the module fail the stage.
set -euo pipefail
cd "$(dirname "$0")/.."

log="$PWD/${1:-build/valgrind.log}"
driver="$PWD/scripts/drive_entry_points.py"
mkdir -p "$(dirname "$log")"
python="$(python3 -c 'import sys; print(sys.executable)')"
# Away from the source tree, so the installed module is the one imported.
(cd / && PYTHONMALLOC=malloc valgrind --error-exitcode=0 --errors-for-leak-kinds=none \
    --num-callers=40 --log-file="$log" "$python" "$driver")
# One report is a block of lines from its headline to an empty line.
if awk '/^==[0-9]+== [A-Z]/ { block = $0; next }
        /^==[0-9]+== *$/ { if (block ~ /_tarnwick|tarnwick::/) { print block; bad = 1 } block = ""; next }
        { block = block "\n" $0 }
        END { exit bad ? 0 : 1 }' "$log"; then
    echo "memcheck reports in the module; see $log" >&2
    exit 1
fi
echo "memcheck: no reports in the module ($(grep -c '^==[0-9]*== [A-Z]' "$log" || true) elsewhere)"
