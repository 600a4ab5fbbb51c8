"""Peak memory of one long query stays proportional to its text, in every entry.

Each shape runs in a fresh interpreter; the peak resident size is read before and after
validate, validate_batch and parse_query of one text of a few hundred kilobytes. The bound
is generous (typical figures are a third of it), and well under the 500 to 750 bytes a
byte that one parse-tree record per grammar node cost here.

Densely written text (a few bytes an item, no blanks) is measured one entry per interpreter,
from a reset peak: under 100 bytes a byte where its findings do not grow with it, under 150
where every item raises one (each message held once). The findings are counted as well, so
a low figure never comes from findings gone missing.
"""
import json
import os
import sys

import pytest

from child_process import run_child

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
    done = run_child("-c", CHILD, head, item, tail, str(SIZE), timeout=600)
    assert done.returncode == 0, done.stderr[-2000:]
    per_byte = float(done.stdout)
    assert per_byte < BYTES_PER_BYTE, f"{name}: {per_byte:.0f} bytes of peak memory a byte"


DENSE_SIZE = 1_000_000
DENSE_BOUND = 100
FINDING_BOUND = 150

# 99 grouping WITHs, each in the ORDER BY of the one before, over a long list: each level's
# ORDER BY holds every level below it.
NESTING = 99
NESTED_HEAD = "".join(f"MATCH (a{i}) WITH DISTINCT a{i} AS b{i} ORDER BY COUNT {{ "
                      for i in range(NESTING)) + "RETURN [1"
NESTED_TAIL = "]" + "".join(f" }} RETURN b{i}" for i in reversed(range(NESTING)))

# name, head, item, tail, bound, (errors, warnings) for k items
DENSE = [
    ("empty_nodes", "MATCH ()", ",()", " RETURN 1", DENSE_BOUND, lambda k: (0, 2)),  # W101, W201
    ("bare_hops", "MATCH ()", "-->()", " RETURN 1", DENSE_BOUND, lambda k: (0, 1)),
    ("with_stars", "MATCH (a) ", "WITH*", " RETURN a", DENSE_BOUND, lambda k: (0, 1)),
    ("duplicate_aliases", "WITH 1 AS a RETURN a", ",a", "", FINDING_BOUND, lambda k: (k, 0)),
    ("scan_warnings", "", "MATCH () ", "RETURN 1", FINDING_BOUND, lambda k: (0, k)),
    ("nested_grouping_withs", NESTED_HEAD, ", 1", NESTED_TAIL, DENSE_BOUND,
     lambda k: (0, NESTING)),  # a W201 per MATCH
]

# Reads {"query", "nodes", "relationships", "entry"} as JSON on its standard input.
DENSE_CHILD = """
import ctypes, json, re, sys, _tarnwick as t
def status(field):
    with open("/proc/self/status") as f:
        return int(re.search(field + r":\\s+(\\d+)", f.read()).group(1)) * 1024
given = json.load(sys.stdin)
query, entry = given["query"], given["entry"]
relationships = {name: tuple(end) for name, end in given["relationships"].items()}
v = t.Tarnwick(t.Schema(given["nodes"], relationships))
del given, relationships
v.validate("RETURN 1"); v.validate_batch(["RETURN 1"]); t.parse_query("RETURN 1")
call = {"validate": lambda: v.validate(query),
        "validate_batch": lambda: v.validate_batch([query])[0],
        "parse_query": lambda: t.parse_query(query)}[entry]
ctypes.CDLL(None).malloc_trim(0)
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # the peak starts again from the resident size
before = status("VmRSS")
r = call()
out = {"per_byte": (status("VmHWM") - before) / len(query), "valid": r.is_valid}
if entry != "parse_query":
    out["findings"] = [len(r.errors), len(r.warnings)]
print(json.dumps(out))
"""


def dense_peak(query, nodes, relationships, entry, findings):
    """Runs `entry` on `query` in a fresh interpreter; checks the findings, gives bytes a byte."""
    given = {"query": query, "nodes": nodes, "relationships": relationships, "entry": entry}
    done = run_child("-c", DENSE_CHILD, input=json.dumps(given), timeout=600)
    assert done.returncode == 0, done.stderr[-2000:]
    out = json.loads(done.stdout)
    errors, warnings = findings
    assert out["valid"] == (errors == 0 or entry == "parse_query")
    if entry != "parse_query":
        assert out["findings"] == [errors, warnings]
    return out["per_byte"]


linux_only = pytest.mark.skipif(not sys.platform.startswith("linux"),
                                reason="VmHWM and clear_refs of Linux")
without_sanitizer = pytest.mark.skipif(
    "asan" in os.environ.get("LD_PRELOAD", ""),
    reason="the sanitizer's shadow memory and quarantine swamp the figure")


@linux_only
@without_sanitizer
@pytest.mark.parametrize("entry", ["validate", "validate_batch", "parse_query"])
@pytest.mark.parametrize("name,head,item,tail,bound,findings", DENSE, ids=[s[0] for s in DENSE])
def test_dense_text_peak_memory_per_byte(name, head, item, tail, bound, findings, entry):
    query = head + item * (DENSE_SIZE // len(item)) + tail
    per_byte = dense_peak(query, {"Person": ["name"]}, {}, entry,
                          findings(DENSE_SIZE // len(item)))
    assert per_byte < bound, f"{name} {entry}: {per_byte:.0f} bytes a byte"


# Many relationship types written on one relationship against a map of as many keys, or read
# through its variable: Tn from Person to Movie with the key zqnx, Sn with the key since, EVERY
# with all the zq keys. About a megabyte of text each.
TYPES = 50_000
TYPE_NODES = {"Person": ["name", "age"], "Movie": ["title"]}
TYPE_RELATIONSHIPS = {
    **{f"T{i}": ["Person", "Movie", [f"zq{i}x"]] for i in range(TYPES)},
    **{f"S{i}": ["Person", "Movie", ["since"]] for i in range(TYPES)},
    "EVERY": ["Person", "Movie", [f"zq{i}x" for i in range(TYPES)]],
}


def written_types(name, more=""):
    return "|".join(f"{name}{i}" for i in range(TYPES)) + more


ZQ_MAP = "{" + ",".join(f"zq{i}x:1" for i in range(TYPES)) + "}"
ZQ_READS = ",".join(f"r.zq{i}y" for i in range(TYPES))

# name, query, bound, (errors, warnings)
SEVERAL_TYPES = [
    ("no_type_has_a_key", f"MATCH (a:Person)-[:{written_types('S')} {ZQ_MAP}]->(b:Movie) RETURN a",
     FINDING_BOUND, (TYPES, 0)),
    ("each_type_has_one_key",
     f"MATCH (a:Person)-[:{written_types('T')} {ZQ_MAP}]->(b:Movie) RETURN a",
     FINDING_BOUND, (TYPES - 1, 0)),
    ("one_type_has_every_key",
     f"MATCH (a:Person)-[:{written_types('T', '|EVERY')} {ZQ_MAP}]->(b:Movie) RETURN a",
     DENSE_BOUND, (0, 0)),
    ("keys_read_through_a_variable",
     f"MATCH (a:Person)-[r:{written_types('T')}]->(b:Movie) RETURN {ZQ_READS}",
     FINDING_BOUND, (TYPES, 0)),
]


@linux_only
@without_sanitizer
@pytest.mark.parametrize("entry", ["validate", "validate_batch", "parse_query"])
@pytest.mark.parametrize("name,query,bound,findings", SEVERAL_TYPES,
                         ids=[s[0] for s in SEVERAL_TYPES])
def test_several_types_peak_memory_per_byte(name, query, bound, findings, entry):
    per_byte = dense_peak(query, TYPE_NODES, TYPE_RELATIONSHIPS, entry, findings)
    assert per_byte < bound, f"{name} {entry}: {per_byte:.0f} bytes a byte"
