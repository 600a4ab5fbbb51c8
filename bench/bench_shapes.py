#!/usr/bin/env python3
"""Time per byte and peak memory per byte of text for long queries of many shapes.

Run with the installed module (or PYTHONPATH pointing at a build):
    python3 bench/bench_shapes.py [--sizes 10k,100k,1m] [--shapes a,b] [--native DIR]

Every shape x size x entry runs in a fresh interpreter. There, after the import, the schema and
the query text are made and a tiny query has gone through each entry (so the worker pool
and per-thread buffers exist), each measured call starts from a reset peak (clear_refs)
and its peak is VmHWM minus the resident size just before the call: what the call added
beyond the fixed base, its result object included. Times are the best of a few calls.

Columns:
  parse ns/B       parse_cypher alone, from the C++ helper bench_parse_file (built with
                   -DTARNWICK_BUILD_BENCH=ON; looked for under --native), "-" without it
  validate ns/B    Tarnwick.validate
  parse_query ns/B the module function parse_query (parse, build and walk)
  peak B/B         peak bytes per byte of text in validate, validate_batch([q]) and
                   parse_query
The growth line under the table gives, per shape, the largest ratio of per-byte time at
the largest size to that at the smallest, over the three timed entries.
"""
import argparse
import ctypes
import json
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
NODES = {"Person": ["name", "age"], "City": ["name"]}
RELS = {"KNOWS": ("Person", "Person", ["since"]), "LIVES_IN": ("Person", "City", [])}


def repeat(head, item, sep, tail, size):
    """head + item(0) + sep + item(1) ... + tail, grown until it reaches `size` bytes."""
    parts, length, i = [], len(head) + len(tail), 0
    while length < size:
        piece = item(i)
        parts.append(piece)
        length += len(piece) + (len(sep) if i else 0)
        i += 1
    return head + sep.join(parts) + tail


NEST = 90  # parenthesis levels per item, below the nesting bound


SHAPES = {
    "labels": lambda n: repeat("MATCH (n", lambda i: f":L{i}", "", ") RETURN n", n),
    "rel_types": lambda n: repeat("MATCH ()-[r:", lambda i: f"T{i}", "|", "]->() RETURN r", n),
    "return_items": lambda n: repeat("MATCH (p:Person) RETURN ", lambda i: f"p.name AS x{i}",
                                     ", ", "", n),
    "call_subqueries": lambda n: repeat(
        "MATCH (p:Person) ", lambda i: f"CALL {{ WITH p RETURN p.name AS n{i} }} ", "",
        "RETURN p", n),
    "reused_rel": lambda n: repeat("MATCH (a0:Person)", lambda i: f"-[r:KNOWS]->(a{i + 1})", "",
                                   " RETURN a0", n),
    "connected_parts": lambda n: repeat("MATCH ", lambda i: f"(a{i})-[:KNOWS]->(a{i + 1})",
                                        ", ", " RETURN a0", n),
    "and_chain": lambda n: repeat("MATCH (p:Person) WHERE ", lambda i: f"p.age > {i}", " AND ",
                                  " RETURN p", n),
    "union_chain": lambda n: repeat("", lambda i: "MATCH (p:Person) RETURN p.name AS x",
                                    " UNION ", "", n),
    "list_literal": lambda n: repeat("RETURN [", lambda i: str(i % 1000), ", ", "]", n),
    "postfix_chain": lambda n: repeat("MATCH (p:Person) RETURN p", lambda i: ".name", "", "", n),
    "subscripts": lambda n: repeat("RETURN [1]", lambda i: "[0]", "", "", n),
    "map_literal": lambda n: repeat("RETURN {", lambda i: f"k{i}: {i % 1000}", ", ", "}", n),
    "nested_parens": lambda n: repeat("RETURN [", lambda i: "(" * NEST + "1" + ")" * NEST,
                                      ", ", "]", n),
    # Densely written: short items, no blanks.
    "empty_nodes": lambda n: repeat("MATCH ", lambda i: "()", ",", " RETURN 1", n),
    "bare_hops": lambda n: repeat("MATCH ()", lambda i: "-->()", "", " RETURN 1", n),
    "with_stars": lambda n: repeat("MATCH (a) ", lambda i: "WITH*", "", " RETURN a", n),
    # A finding every few bytes: an E502 per item, a W201 per MATCH.
    "duplicate_aliases": lambda n: repeat("WITH 1 AS a RETURN a", lambda i: ",a", "", "", n),
    "scan_warnings": lambda n: repeat("", lambda i: "MATCH ()", " ", " RETURN 1", n),
}

SIZES = {"10k": 10_000, "100k": 100_000, "1m": 1_000_000}


def status_kib(field):
    with open("/proc/self/status") as f:
        return int(re.search(field + r":\s+(\d+)", f.read()).group(1)) * 1024


def peak_of(call):
    """Bytes the resident set grew to during `call`, above its size just before."""
    try:
        ctypes.CDLL(None).malloc_trim(0)
    except (AttributeError, OSError):
        pass
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # resets VmHWM to the current resident size
    before = status_kib("VmRSS")
    result = call()
    peak = status_kib("VmHWM") - before
    del result
    return peak


def best_time(call, budget):
    """Best seconds of one call, repeated while within `budget` seconds (at least twice)."""
    best, spent, runs = float("inf"), 0.0, 0
    while runs < 2 or (spent < budget and runs < 20):
        start = time.perf_counter()
        result = call()
        took = time.perf_counter() - start
        del result
        best, spent, runs = min(best, took), spent + took, runs + 1
    return best


def child(shape, size, entry, budget):
    import _tarnwick as tw
    query = SHAPES[shape](size)
    nbytes = len(query.encode())
    validator = tw.Tarnwick(tw.Schema(NODES, RELS))
    tiny = "MATCH (p:Person) RETURN p.name"
    validator.validate(tiny)
    validator.validate_batch([tiny])
    tw.parse_query(tiny)
    call = {
        "validate": lambda: validator.validate(query),
        "batch": lambda: validator.validate_batch([query]),
        "parse_query": lambda: tw.parse_query(query),
    }[entry]
    out = {"bytes": nbytes, "peak": peak_of(call) / nbytes}
    if entry != "batch":
        out["seconds"] = best_time(call, budget) / nbytes
    if entry == "parse_query":
        out["valid"] = tw.parse_query(query).is_valid
    print(json.dumps(out))


def measure(shape, size, budget):
    """The peaks and times of one shape and size, each entry in its own interpreter."""
    m = {}
    for entry in ("validate", "batch", "parse_query"):
        run = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", shape,
                              str(size), entry, "--budget", str(budget)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"{entry}: " + " ".join(run.stderr.strip().splitlines()[-1:]))
        out = json.loads(run.stdout)
        m["bytes"] = out["bytes"]
        m["peak_" + entry] = out["peak"]
        if "seconds" in out:
            m[entry] = out["seconds"]
        if "valid" in out:
            m["valid"] = out["valid"]
    return m


def native_parse(exe, shape, size, budget):
    """Seconds per byte of parse_cypher alone, or None without the helper."""
    if not exe:
        return None
    query = SHAPES[shape](size).encode()
    with tempfile.NamedTemporaryFile(suffix=".cypher") as f:
        f.write(query)
        f.flush()
        one = json.loads(subprocess.run([exe, f.name, "1", "1"], check=True,
                                        capture_output=True, text=True).stdout)["seconds"]
        reps = max(1, min(1000, int(budget / 3 / max(one, 1e-9))))
        out = json.loads(subprocess.run([exe, f.name, str(reps), "3"], check=True,
                                        capture_output=True, text=True).stdout)
    return out["seconds"] / len(query)


def find_native(directory):
    for d in ([directory] if directory else []) + [os.path.join(HERE, "..", "build", "bench")]:
        exe = os.path.join(d, "bench_parse_file")
        if os.path.isfile(exe) and os.access(exe, os.X_OK):
            return exe
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="10k,100k,1m")
    parser.add_argument("--shapes", default=",".join(SHAPES))
    parser.add_argument("--native", default=None, help="directory holding bench_parse_file")
    parser.add_argument("--budget", type=float, default=1.0, help="seconds per timed entry")
    parser.add_argument("--child", nargs=3, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        child(args.child[0], int(args.child[1]), args.child[2], args.budget)
        return

    sizes = [s.strip() for s in args.sizes.split(",")]
    shapes = [s.strip() for s in args.shapes.split(",")]
    exe = find_native(args.native)
    rows, growth = [], {}
    for shape in shapes:
        per_size = []
        for size in sizes:
            try:
                m = measure(shape, SIZES[size], args.budget)
            except RuntimeError as failure:
                rows.append((shape, size, None, str(failure)))
                continue
            m["parse"] = native_parse(exe, shape, SIZES[size], args.budget)
            per_size.append(m)
            rows.append((shape, size, m, None))
        if len(per_size) >= 2:
            first, last = per_size[0], per_size[-1]
            growth[shape] = max(last[k] / first[k] for k in ("parse", "validate", "parse_query")
                                if first[k] and last[k])

    def ns(v):
        return "-" if v is None else f"{v * 1e9:.1f}"

    print("| shape | size | bytes | parse ns/B | validate ns/B | parse_query ns/B "
          "| peak B/B validate | peak B/B batch | peak B/B parse_query |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for shape, size, m, err in rows:
        if m is None:
            print(f"| {shape} | {size} | failed: {err} | | | | | | |")
            continue
        note = "" if m["valid"] else " (rejected)"
        print(f"| {shape}{note} | {size} | {m['bytes']} | {ns(m['parse'])} | {ns(m['validate'])} "
              f"| {ns(m['parse_query'])} | {m['peak_validate']:.0f} | {m['peak_batch']:.0f} "
              f"| {m['peak_parse_query']:.0f} |")
    print()
    print("parse:", "bench_parse_file (parse_cypher alone)" if exe else "not measured "
          "(build with -DTARNWICK_BUILD_BENCH=ON or pass --native)")
    if growth:
        print("per-byte time growth, smallest to largest size (worst of the three entries):")
        print(", ".join(f"{s} {g:.2f}x" for s, g in growth.items()))


if __name__ == "__main__":
    main()
