"""Repeated calls, valid and failing, leave memory and reference counts flat."""

import _tarnwick
from _tarnwick import Schema
from memory_support import expect, growth, refcounts
from schemas import CITIES

NODES, RELS = CITIES
JSON = Schema(NODES, RELS).to_json()


class Growing:
    """A property sequence whose iteration grows the dict being converted."""

    def __init__(self, target):
        self.target = target

    def __len__(self):
        return 0

    def __getitem__(self, index):
        raise IndexError

    def __iter__(self):
        self.target[len(self.target)] = []
        return iter(())


def one_round(s, other, label, bad):
    # construction and the static constructors, valid and failing
    Schema(NODES, RELS)
    Schema(nodes=NODES, relationships=RELS)
    Schema.from_dict({"nodes": NODES, "relationships": RELS})
    Schema.from_json(JSON)
    expect(TypeError, Schema)
    expect(TypeError, Schema, NODES, RELS, bad)
    expect(TypeError, Schema, NODES, extra=bad)
    expect(TypeError, Schema, NODES, nodes=NODES)
    expect(TypeError, Schema, bad, RELS)
    expect(TypeError, Schema, {"A": "x"}, RELS)
    expect(TypeError, Schema, {"A": ["x", bad]}, RELS)
    expect(TypeError, Schema, NODES, {"R": ("A", "B")})
    expect(TypeError, Schema, {bad: []}, RELS)
    expect(UnicodeEncodeError, Schema, {"\udc80": []}, RELS)
    expect(KeyError, Schema.from_dict, {"relationships": RELS})
    expect(TypeError, Schema.from_dict, {"nodes": [], "relationships": RELS})
    expect(ValueError, Schema.from_json, '{"nodes":{}}')
    expect(ValueError, Schema.from_json, '{"nodes":{"A":"unterminated')
    expect(TypeError, Schema.from_json, bad)
    growing = {}
    growing["A"] = Growing(growing)
    expect(BaseException, Schema, growing, RELS)
    # reading methods, valid and failing
    s.node_labels()
    s.rel_types()
    s.has_node_label(label)
    s.has_rel_type(rel_type=label)
    s.node_properties(label)
    s.rel_properties("ACTED_IN")
    s.rel_endpoints("ACTED_IN")
    s.rel_endpoints("missing")
    s.to_dict()
    s.to_json()
    s.merge(other)
    s.merge(s)
    s.to_prompt()
    s.to_markdown()
    s.to_cypher_context()
    repr(s)
    expect(TypeError, s.has_node_label, bad)
    expect(TypeError, s.node_properties)
    expect(TypeError, s.rel_properties, label, label)
    expect(TypeError, s.rel_endpoints, rel_type=label, other=label)
    expect(TypeError, s.merge, bad)
    expect(TypeError, s.node_labels, bad)
    expect(UnicodeEncodeError, s.has_rel_type, "\udc80")
    # the argument matcher behind the other classes' entries
    expect(TypeError, _tarnwick.parse_query)
    expect(TypeError, _tarnwick.parse_query, bad)
    expect(TypeError, _tarnwick.Tarnwick, bad)
    expect(TypeError, _tarnwick.CypherGenerator, s, bad)
    expect(OverflowError, _tarnwick.CypherGenerator, s, -1)


def other_round(v, g, queries, bad):
    result = v.validate(queries[0])
    for attribute in ("is_valid", "errors", "syntax_errors", "semantic_errors", "warnings", "fixed_query"):
        getattr(result, attribute)
    result.to_dict()
    result.to_json()
    repr(result), len(result), bool(result)
    for diagnostic in result.diagnostics:
        for attribute in ("code", "code_name", "severity", "message", "suggestion_original",
                          "suggestion_replacement", "suggestion_description", "position_line",
                          "position_col"):
            getattr(diagnostic, attribute)
        diagnostic.to_dict()
        repr(diagnostic)
    v.validate(queries[1])
    v.validate_batch(queries)
    v.schema
    repr(v)
    expect(TypeError, v.validate, bad)
    expect(TypeError, v.validate_batch, [queries[0], bad])
    info = _tarnwick.parse_query(queries[0])
    for attribute in ("is_valid", "errors", "labels_used", "rel_types_used", "properties_used"):
        getattr(info, attribute)
    repr(info), bool(info)
    _tarnwick.parse_query(queries[1])
    g.generate("match_return")
    g.generate_batch("create", 3)
    g.supported_types()
    repr(g)
    expect(ValueError, g.generate, "nope")
    expect(TypeError, g.generate_batch, "create", bad)


def test_repeated_calls_keep_memory_and_references_flat():
    s = Schema(NODES, RELS)
    other = Schema({"Person": ["email"], "Company": ["name"]}, {"WORKS_AT": ("Person", "Company", [])})
    label = "".join(["Per", "son"])  # a str object of our own to count references to
    bad = object()
    watched = (s, other, label, bad, NODES, RELS)
    counts = refcounts(watched)

    rounds = 6000  # about 60 entries each: over a third of a million calls
    growth(lambda: one_round(s, other, label, bad), rounds // 4)
    blocks, heap = growth(lambda: one_round(s, other, label, bad), rounds)

    assert refcounts(watched) == counts
    # one leaked object or native allocation in any entry would grow these by `rounds`
    assert blocks < 100
    if heap is not None:
        assert heap < 16 * 1024


def test_the_other_classes_keep_memory_and_references_flat():
    v = _tarnwick.Tarnwick(Schema(NODES, RELS))
    g = _tarnwick.CypherGenerator(Schema(NODES, RELS), seed=5)
    queries = ["MATCH (p:Persn)-[:ACTED_IN]->(m:Movie) WHERE p.nme = 1 RETURN p, m.title", "MATCH (n"]
    bad = object()
    watched = (v, g, bad, *queries)
    counts = refcounts(watched)

    rounds = 1500  # about 30 entries and 40 attribute reads each
    growth(lambda: other_round(v, g, queries, bad), rounds // 4)
    blocks, heap = growth(lambda: other_round(v, g, queries, bad), rounds)

    assert refcounts(watched) == counts
    assert blocks < 100
    if heap is not None:
        assert heap < 16 * 1024
