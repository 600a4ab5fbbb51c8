#!/usr/bin/env python3
"""Speed of the Python surface: validate per query, validate_batch throughput by pool size,
parse_query per query.

Run with the built module on the path:
    PYTHONPATH=build python3 bench/bench_python.py [--queries 10000] [--rounds 5]

The worker pool is sized once per process, so every pool size runs in its own interpreter
with TARNWICK_NUM_THREADS set. The queries are the shared typical set of
bench/typical_queries.h, repeated up to the requested count; the schema is made from the
names those queries use, so most of them validate cleanly as they would in practice.
"""
import argparse
import ast
import json
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def typical_queries():
    """The string literals of kTypicalQueries, adjacent literals joined as in C++."""
    with open(os.path.join(HERE, "typical_queries.h"), encoding="utf-8") as f:
        source = f.read()
    body = source[source.index("kTypicalQueries"):]
    body = body[body.index("{") + 1:body.index("};")]
    queries, pending = [], []
    for token in re.findall(r'"(?:[^"\\]|\\.)*"|,', body):
        if token == ",":
            queries.append("".join(pending))
            pending = []
        else:
            pending.append(ast.literal_eval(token))
    if pending:
        queries.append("".join(pending))
    return queries


def workload(count):
    import _tarnwick as tw
    base = typical_queries()
    queries = [base[i % len(base)] for i in range(count)]
    nodes, relationships = {}, {}
    for q in base:
        info = tw.parse_query(q)
        for label in info.labels_used:
            nodes.setdefault(label, set()).update(info.properties_used)
        for rel_type in info.rel_types_used:
            first = info.labels_used[0] if info.labels_used else "Node"
            relationships.setdefault(rel_type, (first, first, set()))[2].update(
                info.properties_used)
    schema = tw.Schema({k: sorted(v) for k, v in nodes.items()},
                       {k: (s, t, sorted(p)) for k, (s, t, p) in relationships.items()})
    return tw, tw.Tarnwick(schema), queries


def best_of(rounds, run):
    """Best wall time of `run`; freeing what it returned is not timed."""
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        kept = run()
        best = min(best, time.perf_counter() - start)
        del kept
    return best


def child_batch(count, rounds):
    _, validator, queries = workload(count)
    validator.validate_batch(queries[:100])  # makes the pool outside the timing
    seconds = best_of(rounds, lambda: validator.validate_batch(queries))
    print(json.dumps({"seconds": seconds}))


def batch_seconds(threads, count, rounds):
    env = dict(os.environ, TARNWICK_NUM_THREADS=str(threads))
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--child-batch",
                          "--queries", str(count), "--rounds", str(rounds)],
                         env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["seconds"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--queries", type=int, default=10_000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--child-batch", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child_batch:
        child_batch(args.queries, args.rounds)
        return

    tw, validator, queries = workload(args.queries)
    n = len(queries)
    mean_bytes = sum(len(q.encode()) for q in queries) / n
    valid = sum(r.is_valid for r in validator.validate_batch(queries[:len(typical_queries())]))

    rows = []
    seconds = best_of(args.rounds, lambda: [validator.validate(q) for q in queries])
    rows.append(("validate, one call per query", "-", seconds, None))

    cpus = len(os.sched_getaffinity(0))
    sizes = sorted({1, 2, 4, cpus})
    one_thread = None
    for threads in sizes:
        seconds = batch_seconds(threads, n, args.rounds)
        one_thread = one_thread or seconds
        label = "validate_batch" + (" (all threads)" if threads == cpus else "")
        rows.append((label, str(threads), seconds, one_thread / seconds))

    seconds = best_of(args.rounds, lambda: [tw.parse_query(q) for q in queries])
    rows.append(("parse_query, one call per query", "-", seconds, None))

    print(f"{n} queries, {mean_bytes:.0f} bytes on average, {valid} of "
          f"{len(typical_queries())} distinct ones valid; {cpus} processors; "
          f"best of {args.rounds} rounds")
    header = f"{'measure':<34}{'threads':>8}{'total ms':>11}{'us/query':>11}" \
             f"{'queries/s':>12}{'speed-up':>10}"
    print(header)
    print("-" * len(header))
    for name, threads, seconds, speedup in rows:
        shown = f"{speedup:.2f}x" if speedup is not None else ""
        print(f"{name:<34}{threads:>8}{seconds * 1e3:>11.1f}{seconds / n * 1e6:>11.2f}"
              f"{n / seconds:>12.0f}{shown:>10}")


if __name__ == "__main__":
    main()
