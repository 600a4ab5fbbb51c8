"""parse_query and QueryInfo: what the walk collects, and where it deliberately does not look."""
import pytest

import _tarnwick as tw
from test_results import quoted

# (query, labels_used, rel_types_used, properties_used)
COLLECTED = [
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name",
     ["Movie", "Person"], ["ACTED_IN"], ["name"]),
    # Relationship property maps are not collected; node maps and MATCH WHERE are.
    ("MATCH (n:Person {name: 'A'})-[r:KNOWS {since: 2020}]->(m) WHERE m.age > 30 RETURN n",
     ["Person"], ["KNOWS"], ["age", "name"]),
    ("OPTIONAL MATCH (o:O)-[:OT]->() WHERE o.w > 1 RETURN o.r", ["O"], ["OT"], ["r", "w"]),
    ("MATCH (a)-[:R {rk: a.rv}]->(b) RETURN 1", [], ["R"], []),
    ("MATCH (n) WITH n.name AS x RETURN x", [], [], []),
    ("MATCH (n) RETURN n ORDER BY n.age", [], [], []),
    ("MATCH (n) RETURN n SKIP n.a LIMIT n.b", [], [], []),
    ("MATCH (n) SET n.age = 1", [], [], []),
    ("MATCH (n) SET n += {a: n.b}, n.c = n.d", [], [], []),
    ("MATCH (n) REMOVE n.age, n:Old", [], [], []),
    ("MATCH (n) DELETE n.x", [], [], []),
    ("MERGE (n:Person {id: 1}) ON CREATE SET n.created = 1 ON MATCH SET n.seen = n.last",
     ["Person"], [], ["id"]),
    ("CREATE (a:A {k: b.v})-[:R {rk: 1}]->(b:B)", ["A", "B"], ["R"], ["k", "v"]),
    ("MATCH (a:A) RETURN a UNION MATCH (b:B) RETURN b.x", ["A", "B"], [], ["x"]),
    ("MATCH (a:A) RETURN a.p UNION ALL MATCH (b:B)-[:T]-(c:C) RETURN b.q",
     ["A", "B", "C"], ["T"], ["p", "q"]),
    ("MATCH (n) RETURN COUNT { MATCH (n)-[:R]->(m:M) RETURN m.p }", [], [], ["p"]),
    ("MATCH (n) RETURN COLLECT { MATCH (n)-[:R]->(m:M {k: 1}) RETURN m.p }", [], [], ["k", "p"]),
    ("MATCH (n:`Odd Label`) RETURN n", ["`Odd Label`"], [], []),
    ("MATCH (n:B), (m:a), (o:A) RETURN 1", ["A", "B", "a"], [], []),
    ("MATCH (n:Person:Person)-[:R|S]->(m:Person) RETURN n.a, n.a", ["Person"], ["R", "S"], ["a"]),
    # A WITH clause ends a part: its items, WHERE and ORDER BY are not walked, the rest is.
    ("MATCH (a:A) WITH a ORDER BY a.o WHERE a.w > 1 MATCH (a)-[:R]->(b:B) WHERE b.x = 1 "
     "RETURN b.y", ["A", "B"], ["R"], ["x", "y"]),
    ("MATCH (a:A) WITH a CREATE (c:C {k: 1}) WITH c RETURN c.z", ["A", "C"], [], ["k", "z"]),
    ("MATCH (n:Person) WITH n ORDER BY n.age RETURN n.name", ["Person"], [], ["name"]),
    # UNWIND and procedure calls are skipped; CALL subqueries are entered.
    ("UNWIND [n.u] AS x MATCH (m:M) RETURN x", ["M"], [], []),
    ("CALL db.labels() YIELD label RETURN label", [], [], []),
    ("CALL { MATCH (i:Inner)-[:IR]->(j) RETURN j.ip AS v } RETURN v", ["Inner"], ["IR"],
     ["ip"]),
    ("MATCH (n) FOREACH (x IN [1] | CREATE (:F {f: x}))", [], [], []),
    # Expressions: what the walk enters and what it leaves out.
    ("MATCH (n) RETURN n.a.b.c", [], [], ["a", "b", "c"]),
    ("MATCH (n) RETURN [n.l, {mk: n.mv}], n.s[n.i], n.t[n.f..n.g]", [], [], [
        "f", "g", "i", "l", "mv", "s", "t"]),
    ("MATCH (n) RETURN CASE n.o WHEN n.w THEN n.t ELSE n.e END", [], [], ["e", "o", "t", "w"]),
    ("MATCH (n) RETURN [x IN n.l WHERE x.w | x.p], all(y IN n.q WHERE y.r)", [], [], [
        "l", "p", "q", "r", "w"]),
    ("MATCH (n) RETURN reduce(s = n.i, x IN n.l | s + x.v)", [], [], []),
    ("MATCH (n) RETURN [(n)-[:PR]->(m:PM {pk: 1}) WHERE m.w | m.p]", [], [], ["p", "w"]),
    ("MATCH (n) WHERE EXISTS { (n)-[:ER]->(:EM {ek: 1}) } RETURN n", [], [], []),
    ("MATCH p = shortestPath((a:SA)-[:SR*]-(b:SB)) RETURN p", ["SA", "SB"], ["SR"], []),
    ("MATCH (n) RETURN length(shortestPath((n)-[:SR*]-(m:SM {sk: 1})))", [], [], []),
    ("MATCH (n) RETURN toUpper(n.f), count(DISTINCT n.d), count(*), -n.neg, NOT n.b",
     [], [], ["b", "d", "f", "neg"]),
    ("MATCH (n) WHERE n.a IS NULL OR n.b IS NOT NULL XOR n.c =~ 'x' AND n.d IN [1] "
     "RETURN n", [], [], ["a", "b", "c", "d"]),
    ("MATCH (n {k: $p}) RETURN $q", [], [], ["k"]),
    ("MATCH (n $props) RETURN n", [], [], []),
    ("RETURN 1", [], [], []),
]


@pytest.mark.parametrize("query, labels, types, keys", COLLECTED, ids=[c[0] for c in COLLECTED])
def test_collected_names(query, labels, types, keys):
    info = tw.parse_query(query)
    assert info.errors == []
    assert info.is_valid is True and bool(info) is True
    assert (info.labels_used, info.rel_types_used, info.properties_used) == (labels, types, keys)


def test_lists_are_sorted_by_bytes():
    info = tw.parse_query("MATCH (a:b), (c:`B`), (d:B), (e:`\u00c9`), (f:Z) "
                          "RETURN a.z, a.Z, a.`a`, a.`\u00e9`")
    assert info.labels_used == ["B", "Z", "`B`", "`\u00c9`", "b"]
    assert info.properties_used == ["Z", "`a`", "`\u00e9`", "z"]


def test_failure_is_reported_not_raised():
    info = tw.parse_query("MATCH (n")
    assert info.is_valid is False and bool(info) is False
    (error,) = info.errors
    assert error.startswith("Parse error: ") and "\n" in error
    assert info.labels_used == info.rel_types_used == info.properties_used == []
    assert repr(info) == ("QueryInfo(is_valid=false, labels=[], rel_types=[], properties=[], "
                          "errors=%s)" % quoted([error]))
    assert "\n" not in repr(info)


def test_repr():
    assert repr(tw.parse_query("MATCH (n:A) RETURN n.x")) == (
        'QueryInfo(is_valid=true, labels=["A"], rel_types=[], properties=["x"], errors=[])')
    assert repr(tw.parse_query('MATCH (n:`a"b\\c`)-[:`t\tu`]->() RETURN n')) == (
        'QueryInfo(is_valid=true, labels=["`a\\"b\\\\c`"], rel_types=["`t\\tu`"], '
        'properties=[], errors=[])')


def test_long_chains_do_not_exhaust_the_stack():
    # Chains have no textual nesting, so they are not bounded by the nesting limit.
    n = 100_000
    assert tw.parse_query("MATCH (n) RETURN n" + ".k" * n).properties_used == ["k"]
    info = tw.parse_query("MATCH (n) RETURN 1" + " + n.v" * n)
    assert info.is_valid and info.properties_used == ["v"]
    info = tw.parse_query("MATCH (n) WHERE " + " AND ".join(["n.w = 1"] * n) + " RETURN n")
    assert info.is_valid and info.properties_used == ["w"]


def test_deep_nesting_is_a_parse_error():
    info = tw.parse_query("RETURN " + "[" * 100_000 + "]" * 100_000)
    assert not info.is_valid and info.errors[0].startswith("Parse error: ")


ARGUMENT_ERRORS = [
    ("tw.parse_query()", "parse_query() missing 1 required positional argument: 'query'"),
    ("tw.parse_query('RETURN 1', 'x')",
     "parse_query() takes 1 positional arguments but 2 were given"),
    ("tw.parse_query(1)", "argument 'query': 'int' object cannot be cast as 'str'"),
    ("tw.parse_query(None)", "argument 'query': 'NoneType' object cannot be cast as 'str'"),
    ("tw.parse_query(q='RETURN 1')", "parse_query() got an unexpected keyword argument 'q'"),
    ("tw.parse_query('RETURN 1', query='RETURN 1')",
     "parse_query() got multiple values for argument 'query'"),
]


@pytest.mark.parametrize("call, message", ARGUMENT_ERRORS, ids=[c[0] for c in ARGUMENT_ERRORS])
def test_argument_errors(call, message):
    with pytest.raises(TypeError) as info:
        eval(call)
    assert str(info.value) == message


def test_keyword_argument_and_surrogates():
    assert tw.parse_query(query="RETURN 1").is_valid
    with pytest.raises(UnicodeEncodeError):
        tw.parse_query("MATCH (n:\udc80) RETURN n")


def test_class_and_function_surface():
    info = tw.parse_query("MATCH (n:A) RETURN n")
    assert info.labels_used is not info.labels_used
    info.labels_used.append("B")
    assert info.labels_used == ["A"]
    with pytest.raises(TypeError):
        tw.QueryInfo()
    with pytest.raises(TypeError):
        type("X", (tw.QueryInfo,), {})
    with pytest.raises(AttributeError):
        info.is_valid = False
    assert tw.QueryInfo.__module__ == "builtins"
    assert "schema" in tw.QueryInfo.__doc__ and tw.QueryInfo.__text_signature__ is None
    assert "e.g." in tw.QueryInfo.properties_used.__doc__
    assert tw.parse_query.__module__ == "_tarnwick"
    assert tw.parse_query.__self__ is tw
    assert tw.parse_query.__text_signature__ == "(query)"
    assert "schema" in tw.parse_query.__doc__ and "ACTED_IN" in tw.parse_query.__doc__


@pytest.mark.parametrize("depth, keys", [(10, ["deep"]), (60, ["deep"]), (10_000, None)])
def test_nested_subqueries_keep_keys_only(depth, keys):
    query = ("MATCH (n) RETURN " + "COUNT { MATCH (m:L)-[:T]->() RETURN " * depth + "m.deep"
             + " }" * depth)
    info = tw.parse_query(query)
    if keys is None:
        assert not info.is_valid and len(info.errors) == 1
        assert info.errors[0].startswith("Parse error: ")
        assert "nests too deeply" in info.errors[0]
    else:
        assert info.is_valid, info.errors[:1]
        assert (info.labels_used, info.rel_types_used, info.properties_used) == ([], [], keys)
