#!/usr/bin/env bash
# Fails, listing them, when tracked C++ sources differ from what clang-format
# writes under the repository's .clang-format. One version is named so that
# the verdict does not change with whichever clang-format is on PATH.
#   CLANG_FORMAT  the formatter to run (default clang-format-14)
set -euo pipefail
cd "$(dirname "$0")/.."

formatter="${CLANG_FORMAT:-clang-format-14}"
# Written by their generator scripts, kept as those write them.
generated=(src/util/debug_escape_table.cpp src/util/lowercase_table.cpp)

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -vxF -f <(printf '%s\n' "${generated[@]}"))
if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ sources found to check" >&2
    exit 1
fi
if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "$formatter not found (Debian package clang-format-14)" >&2
    exit 1
fi
# One file per run, so that each verdict names its file; several runs at once.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 8 -P "$(nproc)" sh -c \
        'for f; do "$0" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$formatter" |
    sort)
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted with $formatter (run: $formatter -i FILE):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} C++ sources match .clang-format"
