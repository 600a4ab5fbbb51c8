"""validate_batch on the worker pool: order, pool sizing, the released lock, fork, deep input.

The pool is sized once per process, so every test that depends on its size or on the first
batch runs in a fresh interpreter.
"""
import hashlib
import json
import os
import textwrap
import threading

import pytest

import _tarnwick as tw
from child_process import run_child
from schemas import MOVIES_WITH_DATES

PRELUDE = textwrap.dedent(f"""
    import os, sys
    import _tarnwick as tw
    NODES, RELATIONSHIPS = {MOVIES_WITH_DATES!r}
    v = tw.Tarnwick(tw.Schema(NODES, RELATIONSHIPS))

    def pool_threads():
        # Every thread of this interpreter but the main one belongs to the pool.
        return len(os.listdir("/proc/self/task")) - 1
""")


def run_python(body, env=None, timeout=300, helpers=""):
    code = PRELUDE + textwrap.dedent(helpers) + textwrap.dedent(body)
    done = run_child("-c", code, env=env, timeout=timeout)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip()


def processors():
    return len(os.sched_getaffinity(0))


# At most one unknown key per property map, so no result depends on hash order.
TEMPLATES = [
    "MATCH (p:Person) WHERE p.age > {i} RETURN p.name",
    "MATCH (p:Persn) RETURN p.name LIMIT {i}",
    "MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WHERE m.released = {i} RETURN m.title",
    "MATCH (p:Person {{nme: 'x{i}'}}) RETURN p",
    "MATCH (n) RETURN n.x{i}",
    "MATCH (a:Person)-[:KNOWS]->(b:Movie) RETURN a, b, {i}",
    "MATCH (p:Person) RETURN q{i}",
    "MATCH (p:Person RETURN {i}",
    "RETURN count(*) + {i}",
    "MATCH (p:Person) RETURN p SKIP 'x{i}'",
    "",
    "MATCH (a:Person), (b:Movie) RETURN a.name, b.titl, {i}",
    "MATCH (p:Person)-[r:ACTED_INN*]->(m) RETURN r.rol, size([{i}])",
    "MATCH (p:Person) RETURN p.name AS x, p.age AS x, toLower(p.name, {i})",
]

EQUAL_TO_ONE_BY_ONE = """
    templates = %r
    queries = [templates[i %% len(templates)].format(i=i) for i in range(1000)]
    batch = v.validate_batch(queries)
    assert len(batch) == len(queries)
    for i, (q, r) in enumerate(zip(queries, batch)):
        assert r.to_dict() == v.validate(q).to_dict(), (i, q)
        assert r.to_json() == v.validate(q).to_json(), (i, q)
    assert len({r.is_valid for r in batch}) == 2
    assert v.validate_batch(list(reversed(queries)))[::-1][7].to_dict() == batch[7].to_dict()
    print(pool_threads())
""" % (TEMPLATES,)


@pytest.mark.parametrize("threads", [1, 8])
def test_batch_equals_one_by_one_validation(threads):
    out = run_python(EQUAL_TO_ONE_BY_ONE, {"TARNWICK_NUM_THREADS": str(threads)})
    assert out == str(min(threads, 4 * processors()))


POOL_SIZES = [
    ({}, processors()),
    ({"TARNWICK_NUM_THREADS": "3"}, 3),
    ({"TARNWICK_NUM_THREADS": "+2"}, 2),
    ({"TARNWICK_NUM_THREADS": "0", "TARNWICK_NUM_CPUS": "3"}, processors()),
    ({"TARNWICK_NUM_THREADS": "two", "TARNWICK_NUM_CPUS": "3"}, 3),
    ({"TARNWICK_NUM_THREADS": " 2", "TARNWICK_NUM_CPUS": "3"}, 3),
    ({"TARNWICK_NUM_THREADS": "-2"}, processors()),
    # past the largest 64-bit value a count is unreadable, like any other text
    ({"TARNWICK_NUM_THREADS": "18446744073709551616", "TARNWICK_NUM_CPUS": "3"}, 3),
    ({"TARNWICK_NUM_CPUS": "2"}, 2),
    ({"TARNWICK_NUM_CPUS": "0"}, processors()),
    # A size from the environment is capped at four times the processors, at most 512.
    ({"TARNWICK_NUM_THREADS": "1000000"}, min(4 * processors(), 512)),
    ({"TARNWICK_NUM_CPUS": "99999999999999999999999"}, processors()),
]


@pytest.mark.parametrize("env, expected", POOL_SIZES, ids=[repr(e[0]) for e in POOL_SIZES])
def test_pool_is_sized_once_by_the_first_batch(env, expected):
    out = run_python("""
        assert pool_threads() == 0
        assert v.validate_batch([]) == []          # an empty batch makes the pool too
        first = pool_threads()
        os.environ["TARNWICK_NUM_THREADS"] = "5"   # read once: later changes do nothing
        v.validate_batch(["RETURN 1"] * 100)
        tw.Tarnwick(v.schema).validate_batch(["RETURN 1"])
        assert pool_threads() == first
        print(first)
    """, env)
    assert out == str(expected)


def test_a_child_takes_no_pool_setting_of_the_callers(monkeypatch):
    # A size the caller's environment sets must not reach the children the tests start, which
    # must import the module the caller imported.
    monkeypatch.setenv("TARNWICK_NUM_THREADS", str(processors() + 1))
    monkeypatch.setenv("TARNWICK_NUM_CPUS", str(processors() + 1))
    out = run_python("""
        v.validate_batch([])
        print(pool_threads(), tw.__file__)
    """)
    assert out.split() == [str(processors()), tw.__file__]


def test_pool_follows_the_cpu_affinity():
    if not hasattr(os, "sched_setaffinity"):
        pytest.skip("no CPU affinity here")
    out = run_python("""
        os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[0]})
        v.validate_batch([])
        print(pool_threads())
    """)
    assert out == "1"


def test_other_python_threads_run_while_a_batch_runs():
    # With a huge switch interval the interpreter never takes the lock from a running thread:
    # the counter can only move during the batch if the batch itself lets the lock go.
    out = run_python("""
        import threading, time
        sys.setswitchinterval(1000.0)
        queries = ["MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WHERE m.released > 2000 "
                   "RETURN p.name, m.title ORDER BY m.title"] * 20000
        ticks = 0
        seen = {}
        done = threading.Event()

        def batch():
            seen["before"] = ticks
            results = v.validate_batch(queries)
            seen["after"] = ticks
            seen["valid"] = all(r.is_valid for r in results)
            done.set()

        worker = threading.Thread(target=batch)
        worker.start()
        while not done.is_set():
            ticks += 1
            time.sleep(0.0005)
        worker.join()
        assert seen["valid"]
        print(seen["after"] > seen["before"])
    """, {"TARNWICK_NUM_THREADS": "1"})
    assert out == "True"


def test_batches_in_a_forked_child_get_a_new_pool():
    out = run_python("""
        import time
        assert len(v.validate_batch(["RETURN 1"] * 50)) == 50
        parent_threads = pool_threads()
        pid = os.fork()
        if pid == 0:
            ok = pool_threads() == 0
            results = v.validate_batch(["MATCH (p:Persn) RETURN p", "RETURN 1"] * 100)
            ok = ok and [r.is_valid for r in results[:2]] == [False, True]
            ok = ok and len(results) == 200 and pool_threads() == 3
            os._exit(0 if ok else 1)
        deadline = time.monotonic() + 60
        while True:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            if time.monotonic() > deadline:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
                raise SystemExit("the batch in the child hung")
            time.sleep(0.01)
        assert os.waitstatus_to_exitcode(status) == 0
        assert pool_threads() == parent_threads
        assert v.validate_batch(["RETURN 1"])[0].is_valid
        print("ok")
    """, {"TARNWICK_NUM_THREADS": "3"})
    assert out == "ok"


def test_multiprocessing_fork_workers_can_batch():
    out = run_python("""
        import multiprocessing
        v.validate_batch(["RETURN 1"])

        def work(n):
            return [r.is_valid for r in v.validate_batch(["RETURN 1", "MATCH ("] * n)]

        with multiprocessing.get_context("fork").Pool(2) as pool:
            outputs = pool.map(work, [1, 2, 3], chunksize=1)
        print(outputs == [[True, False] * n for n in [1, 2, 3]])
    """, {"TARNWICK_NUM_THREADS": "2"}, timeout=120)
    assert out == "True"


def test_deep_nesting_inside_a_batch_is_a_parse_error():
    out = run_python("""
        n = 100_000
        deep = ["RETURN " + "[" * n + "]" * n,
                "RETURN " + "(" * n + "1" + ")" * n,
                "MATCH (a) WHERE " + "NOT (" * n + "a.x" + ")" * n + " RETURN a",
                "RETURN " + "{k: " * n + "1" + "}" * n,
                "CALL { " * n + "RETURN 1" + " }" * n]
        batch = deep + ["MATCH (p:Person) RETURN p.name"] + deep
        results = v.validate_batch(batch)
        codes = [[d.code for d in r.diagnostics] for r in results]
        assert codes == [["E101"]] * 5 + [[]] + [["E101"]] * 5, codes
        assert [d.code for d in v.validate(deep[0]).diagnostics] == ["E101"]
        print("ok")
    """, {"TARNWICK_NUM_THREADS": "4"})
    assert out == "ok"


def test_concurrent_batches_on_one_validator(movies_with_dates_validator):
    v = movies_with_dates_validator
    queries = [TEMPLATES[i % len(TEMPLATES)].format(i=i) for i in range(300)]
    expected = [v.validate(q).to_dict() for q in queries]
    failures = []

    def run(shift):
        mine = queries[shift:] + queries[:shift]
        for _ in range(5):
            got = [r.to_dict() for r in v.validate_batch(mine)]
            if got != expected[shift:] + expected[:shift]:
                failures.append(shift)

    threads = [threading.Thread(target=run, args=(shift,)) for shift in range(0, 60, 10)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_interpreter_exit_during_a_daemon_threads_batch():
    # The interpreter ends daemon threads that take the lock back during shutdown; one that
    # is inside a batch at that moment must end quietly, not abort the process.
    for _ in range(5):
        out = run_python("""
            import threading, time
            queries = ["MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name"] * 200
            started = threading.Event()

            def batches():
                started.set()
                while True:
                    v.validate_batch(queries)

            threading.Thread(target=batches, daemon=True).start()
            started.wait()
            time.sleep(0.2)
            print("exiting")
        """, {"TARNWICK_NUM_THREADS": "2"})
        assert out == "exiting"


# A sanitizer's own allocator cannot live within a tight address-space limit.
needs_plain_allocator = pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                                           reason="address-space limits need the plain allocator")

LIMIT_ADDRESS_SPACE = """
    import resource

    def vm_size():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024

    soft, hard = resource.getrlimit(resource.RLIMIT_AS)

    def limit_address_space(headroom):
        resource.setrlimit(resource.RLIMIT_AS, (vm_size() + headroom, hard))

    def unlimit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
"""


@needs_plain_allocator
def test_a_fault_inside_a_worker_reaches_the_caller_without_a_partial_list():
    # The workers run out of memory building the tree of a huge list literal.
    out = run_python("""
        v.validate_batch(["RETURN 1"] * 100)
        big = "RETURN [" + ",".join(["1"] * 2_000_000) + "]"
        limit_address_space(48 << 20)
        try:
            results = v.validate_batch(["RETURN 1", big, "RETURN 2"])
        except MemoryError:
            results = None
        unlimit_address_space()
        assert results is None, [r.is_valid for r in results]
        assert [r.is_valid for r in v.validate_batch(["RETURN 1", "MATCH (", big])] == [
            True, False, True]
        print("ok")
    """, {"TARNWICK_NUM_THREADS": "2"}, helpers=LIMIT_ADDRESS_SPACE)
    assert out == "ok"


# 2,000 queries and the digest of their results, which a child prints rather than the results.
LOW_MEMORY_QUERIES = [TEMPLATES[i % len(TEMPLATES)].format(i=i) for i in range(2000)]

DIGEST = """
    import hashlib, json, signal
    queries = %r

    def digest(results):
        return hashlib.sha256("\\n".join(r.to_json() for r in results).encode()).hexdigest()
""" % (LOW_MEMORY_QUERIES,)

# A batch under an address-space limit a few MiB above what the process holds: after a batch
# of one query started the pool (so that most workers have yet to validate anything), or
# before the pool exists, where its threads cannot all be started. It is called on the main
# thread, or on a thread started under the limit, whose own heap the allocator cannot then
# reserve: that thread's first exception in the module must not need memory it cannot get.
UNDER_A_LIMIT = """
    import threading
    if STARTED:
        v.validate_batch(queries[:1])
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGUSR1])
    mask = signal.pthread_sigmask(signal.SIG_BLOCK, [])
    threading.stack_size(256 << 10)  # so that the thread itself fits under the limit
    outcome = {}

    def batch():
        try:
            outcome["results"] = v.validate_batch(queries)
        except MemoryError:
            outcome["results"] = None
        # Read here, while the only thread besides the pool's and the main one is this one.
        outcome["threads"] = pool_threads() - NEW_THREAD

    limit_address_space(int(MARGIN * (1 << 20)))
    if NEW_THREAD:
        caller = threading.Thread(target=batch)
        caller.start()
        caller.join()
    else:
        batch()
    unlimit_address_space()
    results = outcome["results"]
    print(json.dumps({
        "under_limit": None if results is None else digest(results),
        "threads_under_limit": outcome["threads"],
        "after": digest(v.validate_batch(queries)),
        "threads": pool_threads(),
        "mask_kept": signal.pthread_sigmask(signal.SIG_BLOCK, []) == mask,
    }))
"""

# (pool started first, MiB left, called on a new thread)
LOW_MEMORY_CASES = (
    [(True, margin, False) for margin in (0, 0.5, 1, 2, 4)]
    + [(False, margin, False) for margin in (10, 20, 30, 40, 50)]
    + [(True, margin, True) for margin in (2, 4, 8)]
    + [(False, margin, True) for margin in (2, 10, 30)])


@needs_plain_allocator
@pytest.mark.parametrize("started, margin, new_thread", LOW_MEMORY_CASES,
                         ids=[f"{'started' if s else 'unstarted'}-{m}MiB{'-new-thread' * t}"
                              for s, m, t in LOW_MEMORY_CASES])
def test_a_batch_short_of_memory_gives_its_results_or_memory_error(started, margin, new_thread,
                                                                   movies_with_dates_validator):
    v = movies_with_dates_validator
    reference = hashlib.sha256(
        "\n".join(v.validate(q).to_json() for q in LOW_MEMORY_QUERIES).encode()).hexdigest()
    code = (PRELUDE + textwrap.dedent(LIMIT_ADDRESS_SPACE) + textwrap.dedent(DIGEST)
            + f"STARTED, MARGIN, NEW_THREAD = {started}, {margin}, {new_thread}\n"
            + textwrap.dedent(UNDER_A_LIMIT))
    done = run_child("-c", code, env={"TARNWICK_NUM_THREADS": "8"}, timeout=300)
    # Anything but results or MemoryError (an internal failure, an ended process) fails here.
    assert done.returncode == 0 and "ABORT" not in done.stderr, (done.returncode, done.stderr)
    out = json.loads(done.stdout)
    assert out["under_limit"] in (None, reference)
    assert out["after"] == reference
    assert out["mask_kept"]  # the caller's signals are as they were
    size = min(8, 4 * processors())
    if started:
        assert out["threads_under_limit"] == out["threads"] == size
    elif out["threads_under_limit"] == 0:
        assert out["threads"] == size  # no worker started: the next batch made the pool
    else:
        # The workers that started are the pool from then on.
        assert out["threads"] == out["threads_under_limit"] <= size
