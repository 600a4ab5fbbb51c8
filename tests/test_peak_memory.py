"""Peak memory of one long query stays proportional to its text, in every entry.

Each shape runs in a fresh interpreter; the peak resident size is read before and after
validate, validate_batch and parse_query of one text of a few hundred kilobytes. The bound
is generous (typical figures are a third of it), and well under the 500 to 750 bytes a
byte that one parse-tree record per grammar node cost here.
"""
import os
import subprocess
import sys

import pytest

BYTES_PER_BYTE = 150
SIZE = 200_000

SHAPES = [
    ("subscripts", "RETURN [1]", "[0]", ""),
    ("nested_parens", "RETURN [", "(" * 60 + "1" + ")" * 60 + ", ", "1]"),
    ("list_literal", "RETURN [", "1, ", "1]"),
]

CHILD = """
import resource, sys, _tarnwick as t
head, item, tail, size = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
query = head + item * (size // len(item)) + tail
v = t.Tarnwick(t.Schema({"Person": ["name"]}, {}))
v.validate("RETURN 1"); v.validate_batch(["RETURN 1"]); t.parse_query("RETURN 1")
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
assert v.validate(query).is_valid
assert v.validate_batch([query])[0].is_valid
assert t.parse_query(query).is_valid
grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before
print(grown * 1024 / len(query))
"""


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="ru_maxrss in KiB on Linux")
@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="the sanitizer's shadow memory and quarantine swamp the figure")
@pytest.mark.parametrize("name,head,item,tail", SHAPES, ids=[s[0] for s in SHAPES])
def test_peak_memory_per_byte_of_text(name, head, item, tail):
    done = subprocess.run([sys.executable, "-c", CHILD, head, item, tail, str(SIZE)],
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr[-2000:]
    per_byte = float(done.stdout)
    assert per_byte < BYTES_PER_BYTE, f"{name}: {per_byte:.0f} bytes of peak memory a byte"
