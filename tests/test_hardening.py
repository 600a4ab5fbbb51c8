"""Every public entry point beyond Schema, called valid and failing a few hundred
thousand times, leaves memory and reference counts flat; hostile inputs through
the Python surface never crash."""

import os
import threading

import pytest

import _tarnwick
from _tarnwick import CypherGenerator, Schema, Tarnwick, parse_query
from child_process import run_child
from memory_support import expect, growth, refcounts
from schemas import CITIES

NODES, RELS = CITIES
UNDER_ASAN = "asan" in os.environ.get("LD_PRELOAD", "")

QUERIES = [
    "MATCH (p:Person)-[r:ACTED_IN]->(m:Movie) WHERE p.age > 3 RETURN p.name, m.title",
    "MATCH (p:Persn {nme: 'x'}) RETURN p.titel",  # suggestions and a corrected query
    "MATCH (m:Movie)-[:ACTED_IN]->(p:Person) RETURN m",  # wrong endpoints
    "MATCH (a), (b) RETURN a, b LIMIT 'x'",  # warnings and a pagination error
    "MATCH (n RETURN n",  # syntax error with a position
    "",
    "RETURN " + "(" * 200 + "1" + ")" * 200,  # past the nesting bound
    "MATCH (p:Person) RETURN p.näme // ünïcode",
]


def read_result(r):
    r.is_valid, r.errors, r.syntax_errors, r.semantic_errors, r.warnings, r.fixed_query
    r.to_dict(), r.to_json(), repr(r), bool(r), len(r)
    for d in r.diagnostics:
        d.code, d.code_name, d.severity, d.message, d.position_line, d.position_col
        d.suggestion_original, d.suggestion_replacement, d.suggestion_description
        d.to_dict(), repr(d)
    expect(TypeError, r.to_dict, 1)
    expect(AttributeError, setattr, r, "is_valid", True)


def one_round(v, g, queries, bad):
    for q in queries:
        read_result(v.validate(q))
        read_result(v.validate(query=q))
        info = parse_query(q)
        info.is_valid, info.errors, info.labels_used, info.rel_types_used
        info.properties_used, repr(info), bool(info)
    for r in v.validate_batch(queries):
        read_result(r)
    v.validate_batch(())
    v.schema.to_json()
    repr(v)
    expect(TypeError, v.validate)
    expect(TypeError, v.validate, bad)
    expect(TypeError, v.validate, text="RETURN 1")
    expect(TypeError, v.validate, "RETURN 1", query="RETURN 2")
    expect(UnicodeEncodeError, v.validate, "RETURN '\udc80'")
    expect(TypeError, v.validate_batch, "RETURN 1")
    expect(TypeError, v.validate_batch, {"RETURN 1"})
    expect(TypeError, v.validate_batch, ["RETURN 1", bad])
    expect(UnicodeEncodeError, v.validate_batch, ["RETURN 1", "\udc80"])
    expect(TypeError, parse_query, bad)
    expect(TypeError, parse_query, "RETURN 1", "x")
    expect(UnicodeEncodeError, parse_query, "\udc80")
    expect(TypeError, Tarnwick, {"nodes": {}})
    expect(TypeError, getattr(_tarnwick.ValidationResult, "to_json"), bad)
    # the generator, valid and failing
    for query_type in CypherGenerator.supported_types():
        g.generate(query_type)
    g.generate_batch("match_return", 3)
    g.generate_batch(query_type="create", n=0)
    repr(g)
    expect(ValueError, g.generate, "nope")
    expect(ValueError, g.generate_batch, "nope", 1)
    expect(MemoryError, g.generate_batch, "create", 2**62)
    expect(OverflowError, g.generate_batch, "create", -1)
    expect(TypeError, g.generate, bad)
    expect(TypeError, g.generate_batch, "create")
    expect(UnicodeEncodeError, g.generate, "\udc80")
    CypherGenerator(v.schema, seed=7)
    CypherGenerator(v.schema)
    expect(TypeError, CypherGenerator, bad)
    expect(OverflowError, CypherGenerator, v.schema, 2**64)


def test_every_entry_keeps_memory_and_references_flat():
    s = Schema(NODES, RELS)
    v = Tarnwick(s)
    g = CypherGenerator(s, seed=1)
    queries = list(QUERIES)
    bad = object()
    # the empty str is a shared singleton that the interpreter itself counts
    watched = (s, v, g, queries, bad, *(q for q in queries if q))
    counts = refcounts(watched)

    rounds = 40 if UNDER_ASAN else 500  # about 300 calls each
    growth(lambda: one_round(v, g, queries, bad), rounds // 2)
    # The native heap moves by a few kilobytes as pool threads' arenas settle;
    # a leak of even one small block per round grows both windows by more.
    blocks, heap = zip(*(growth(lambda: one_round(v, g, queries, bad), rounds) for _ in range(2)))

    assert refcounts(watched) == counts
    assert min(blocks) < 100, blocks
    if heap[0] is not None:
        assert min(heap) < 12 * 1024, heap


def hostile_queries():
    deep = 20000
    return [
        "RETURN " + "(" * deep + "1" + ")" * deep,
        "RETURN " + "[" * deep,
        "RETURN " + "{a: " * deep + "1" + "}" * deep,
        "MATCH (n) WHERE " + "NOT " * deep + "n.x RETURN n",
        "RETURN " + " + ".join(["1"] * deep),
        "RETURN " + "-" * deep + "1",
        "MATCH " + "(a)-[:ACTED_IN]->" * 3000 + "(b) RETURN b",
        "RETURN " + "x." * deep + "y",
        "RETURN '" + "a" * 1_000_000 + "'",
        "/* " * 1000 + "*/ MATCH (n) RETURN n",
        "// x\n" * 10000 + "RETURN 1",
        "MATCH (n:Person) RETURN n\x00.name",
        "\x00" * 100,
        "RETURN '\x00' AS `\x00`",
        "MATCH (p:Persön {näme: 'Zoë'}) RETURN p.näme",
        "RETURN '\u202e\ufeff\U0001f600' AS `é`",
        "CALL { " * 500 + "RETURN 1" + " }" * 500,
        "MATCH (a) RETURN " + "CASE WHEN true THEN " * 500 + "1" + " END" * 500,
        "MATCH (a) RETURN " + "[x IN " * 500 + "[1]" + "]" * 500,
        "MATCH (a) RETURN " + "EXISTS { MATCH (b) WHERE " * 300 + "true" + " }" * 300,
        "MATCH (a) RETURN " + "COUNT { MATCH (b) RETURN " * 300 + "1" + " }" * 300,
    ]


def test_hostile_queries_are_reported_on_every_path():
    v = Tarnwick(Schema(NODES, RELS))
    queries = hostile_queries()
    batch = v.validate_batch(queries)
    for q, r in zip(queries, batch):
        one = v.validate(q)
        assert (r.is_valid, r.errors) == (one.is_valid, one.errors), q[:40]
        read_result(r)
        info = parse_query(q)
        assert info.is_valid == (not info.errors)
        repr(info)


def test_deep_queries_on_threads_with_small_stacks():
    # A Python thread gets the interpreter's default stack; the nesting bound
    # must end the descent before it runs out, on the caller's thread too.
    old = threading.stack_size()
    # sanitizer frames are several times larger
    threading.stack_size((8 if UNDER_ASAN else 1) * 512 * 1024)
    failures = []
    v = Tarnwick(Schema(NODES, RELS))

    def work():
        try:
            for q in hostile_queries():
                v.validate(q)
                parse_query(q)
        except BaseException as e:  # noqa: BLE001 - reported below
            failures.append(e)

    try:
        threads = [threading.Thread(target=work) for _ in range(3)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        threading.stack_size(old)
    assert failures == []


def test_batches_from_many_threads_while_objects_are_freed():
    schema = Schema(NODES, RELS)
    expected = [r.to_json() for r in Tarnwick(schema).validate_batch(QUERIES)]
    errors = []

    def work():
        try:
            for _ in range(20 if UNDER_ASAN else 100):
                v = Tarnwick(Schema(NODES, RELS))  # freed while other batches run
                got = v.validate_batch(QUERIES * 3)
                if [r.to_json() for r in got[: len(QUERIES)]] != expected:
                    errors.append("mismatch")
        except BaseException as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=work) for _ in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []


BAD = "Invalid Schema JSON: "


# (text, the message before its position, or None for a schema)
HOSTILE_JSON = [
    ("[" * 100000, BAD + "invalid type: sequence, expected a map"),
    ('{"nodes":' * 50000, BAD + "invalid type: map, expected a sequence"),
    ('{"nodes": {"A": ["' + "x" * 1_000_000 + '"]}, "relationships": {}}', None),
    ('{"nodes": {"A\\u0000": []}, "relationships": {"T": ["A", "B", ["\\ud83d\\ude00"]]}}',
     None),
    ('{"nodes": {"A": ["\\ud800"]}, "relationships": {}}',
     BAD + "unexpected end of hex escape"),
    ('{"nodes": {}, "relationships": {"T": ["A", "B", [], 4]}}', BAD + "trailing characters"),
    ("\x00{}", BAD + "expected value"),
    ("", BAD + "EOF while parsing a value"),
]


@pytest.mark.parametrize("text, error", HOSTILE_JSON, ids=[repr(t[:16]) for t, _ in HOSTILE_JSON])
def test_hostile_json_is_an_error_or_a_schema(text, error):
    if error is not None:
        with pytest.raises(ValueError) as info:
            Schema.from_json(text)
        message = str(info.value)
        assert message.startswith(error + " at line "), message[:200]
        return
    s = Schema.from_json(text)
    assert Schema.from_json(s.to_json()).to_json() == s.to_json()
    assert s.node_labels()


NESTED_ALTERNATIVES = ["[x IN [y IN a[ ", "[x [x9 ", "[x IN a[", "[y IN a[ ["]


def test_nested_brackets_parse_in_bounded_memory():
    # Brackets the grammar tries several ways at one position once made the
    # record of failed attempts double per level: 300 bytes took gigabytes.
    # Peak memory is read in a child; the deeper texts only run once the
    # shallow ones show no growth.
    child = """
import resource, sys, _tarnwick as t
v = t.Tarnwick(t.Schema({}, {}))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
for piece in sys.argv[2:]:
    q = "RETURN " + piece * int(sys.argv[1])
    assert t.parse_query(q).errors and v.validate(q).syntax_errors
    assert v.validate_batch([q])[0].syntax_errors
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)
"""
    for times in (8, 16):
        done = run_child("-c", child, str(times), *NESTED_ALTERNATIVES, timeout=600)
        assert done.returncode == 0, done.stderr[-2000:]
        grown_kib = int(done.stdout)
        assert grown_kib < 64 * 1024, f"{times} levels: peak memory grew by {grown_kib} KiB"
