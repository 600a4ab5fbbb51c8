"""The Tarnwick class: construction, the schema copy, validate and the argument errors."""
import gc

import pytest

import _tarnwick as tw
from schemas import MOVIES, SMALL

NODES, RELATIONSHIPS = MOVIES


def make_schema():
    return tw.Schema(NODES, RELATIONSHIPS)


def make_validator():
    return tw.Tarnwick(make_schema())


@pytest.fixture
def s():
    return make_schema()


@pytest.fixture
def v():
    return make_validator()


class LyingLength:
    """A sequence whose length is far larger than what it yields."""

    def __init__(self, items, length):
        self.items = items
        self.length = length

    def __len__(self):
        return self.length

    def __getitem__(self, i):
        return self.items[i]


class BrokenLength(LyingLength):
    def __len__(self):
        raise RuntimeError("no length")


class FailingIteration(LyingLength):
    def __init__(self, error):
        super().__init__(["RETURN 1"], 2)
        self.error = error

    def __getitem__(self, i):
        if i == 0:
            return "RETURN 1"
        raise self.error


NOT_STR = "'{}' object cannot be cast as 'str'"

# (call, exception type, exact message); every call is evaluated with s and v in scope.
ARGUMENT_ERRORS = [
    ("tw.Tarnwick()", TypeError,
     "Tarnwick.__new__() missing 1 required positional argument: 'schema'"),
    ("tw.Tarnwick({'nodes': {}})", TypeError,
     "argument 'schema': 'dict' object cannot be cast as 'Schema'"),
    ("tw.Tarnwick(None)", TypeError,
     "argument 'schema': 'NoneType' object cannot be cast as 'Schema'"),
    ("tw.Tarnwick(v)", TypeError,
     "argument 'schema': 'Tarnwick' object cannot be cast as 'Schema'"),
    ("tw.Tarnwick(s, s)", TypeError,
     "Tarnwick.__new__() takes 1 positional arguments but 2 were given"),
    ("tw.Tarnwick(s, schema=s)", TypeError,
     "Tarnwick.__new__() got multiple values for argument 'schema'"),
    ("tw.Tarnwick(scheme=s)", TypeError,
     "Tarnwick.__new__() got an unexpected keyword argument 'scheme'"),
    ("v.validate()", TypeError,
     "Tarnwick.validate() missing 1 required positional argument: 'query'"),
    ("v.validate(123)", TypeError, "argument 'query': " + NOT_STR.format("int")),
    ("v.validate(None)", TypeError, "argument 'query': " + NOT_STR.format("NoneType")),
    ("v.validate(b'RETURN 1')", TypeError, "argument 'query': " + NOT_STR.format("bytes")),
    ("v.validate(text='RETURN 1')", TypeError,
     "Tarnwick.validate() got an unexpected keyword argument 'text'"),
    ("v.validate('RETURN 1', query='RETURN 2')", TypeError,
     "Tarnwick.validate() got multiple values for argument 'query'"),
    ("v.validate('RETURN 1', 'RETURN 2')", TypeError,
     "Tarnwick.validate() takes 1 positional arguments but 2 were given"),
    ("v.validate_batch()", TypeError,
     "Tarnwick.validate_batch() missing 1 required positional argument: 'queries'"),
    ("v.validate_batch([], [])", TypeError,
     "Tarnwick.validate_batch() takes 1 positional arguments but 2 were given"),
    ("v.validate_batch(query=[])", TypeError,
     "Tarnwick.validate_batch() got an unexpected keyword argument 'query'"),
    ("v.validate_batch({'q'})", TypeError,
     "argument 'queries': 'set' object cannot be cast as 'Sequence'"),
    ("v.validate_batch({'q': 1})", TypeError,
     "argument 'queries': 'dict' object cannot be cast as 'Sequence'"),
    ("v.validate_batch(iter(['RETURN 1']))", TypeError,
     "argument 'queries': 'list_iterator' object cannot be cast as 'Sequence'"),
    ("v.validate_batch(q for q in ['RETURN 1'])", TypeError,
     "argument 'queries': 'generator' object cannot be cast as 'Sequence'"),
    ("v.validate_batch(5)", TypeError,
     "argument 'queries': 'int' object cannot be cast as 'Sequence'"),
    ("v.validate_batch(None)", TypeError,
     "argument 'queries': 'NoneType' object cannot be cast as 'Sequence'"),
    ("v.validate_batch(['MATCH (n) RETURN n', 5])", TypeError,
     "argument 'queries': " + NOT_STR.format("int")),
    ("v.validate_batch(('RETURN 1', None))", TypeError,
     "argument 'queries': " + NOT_STR.format("NoneType")),
    ("v.validate_batch(FailingIteration(TypeError('bad item')))", TypeError,
     "argument 'queries': bad item"),
    ("v.validate_batch(FailingIteration(ValueError('bad item')))", ValueError, "bad item"),
]


@pytest.mark.parametrize("call, error, message", ARGUMENT_ERRORS,
                         ids=[c[0] for c in ARGUMENT_ERRORS])
def test_argument_errors(s, v, call, error, message):
    with pytest.raises(error) as info:
        eval(call)
    assert type(info.value) is error
    assert str(info.value) == message


def test_a_str_is_not_a_batch(v):
    with pytest.raises(TypeError) as info:
        v.validate_batch("MATCH (n) RETURN n")
    assert str(info.value).startswith("argument 'queries': ")
    assert "str" in str(info.value)


def test_cast_error_keeps_the_first_error_as_cause(v):
    with pytest.raises(TypeError) as info:
        v.validate(None)
    cause = info.value.__cause__
    assert type(cause) is TypeError
    assert str(cause) == NOT_STR.format("NoneType")


@pytest.mark.parametrize("call", ["v.validate(q)", "v.validate_batch([q])",
                                  "v.validate_batch(['RETURN 1', q])"])
def test_lone_surrogate_raises_unicode_encode_error(v, call):
    q = "MATCH (n:\udc80) RETURN n"
    with pytest.raises(UnicodeEncodeError):
        eval(call)


def test_construction_by_position_or_keyword(s):
    for validator in (tw.Tarnwick(s), tw.Tarnwick(schema=s)):
        assert validator.validate("MATCH (p:Person) RETURN p.name").is_valid
        assert repr(validator) == "Tarnwick()"


def test_class_surface():
    assert tw.Tarnwick.__module__ == "builtins"
    assert tw.Tarnwick.__doc__ == ""
    assert tw.Tarnwick.__text_signature__ == "(schema)"
    assert tw.Tarnwick.validate.__text_signature__ == "($self, query)"
    assert tw.Tarnwick.validate_batch.__text_signature__ == "($self, queries)"
    doc = tw.Tarnwick.validate_batch.__doc__
    assert "parallel" in doc and "lock" in doc
    assert "schema" in tw.Tarnwick.schema.__doc__
    with pytest.raises(TypeError):
        type("X", (tw.Tarnwick,), {})


def test_attribute_is_read_only_and_objects_have_no_dict(v, s):
    with pytest.raises(AttributeError):
        v.schema = s
    with pytest.raises(AttributeError):
        v.other = 1
    assert v == v and v != make_validator()
    other = make_validator()
    # identity hashing: that of object, and distinct for two live objects
    assert hash(v) == object.__hash__(v) and hash(v) != hash(other)


def test_schema_attribute_is_a_fresh_copy_each_time(s):
    v = tw.Tarnwick(s)
    first, second = v.schema, v.schema
    assert first is not second
    assert type(first) is tw.Schema
    assert first.to_json() == s.to_json() == second.to_json()


def test_validator_outlives_its_schema_argument():
    s = make_schema()
    v = tw.Tarnwick(s)
    del s
    gc.collect()
    assert v.validate("MATCH (p:Person) RETURN p.name").is_valid
    assert not v.validate("MATCH (p:Persn) RETURN p").is_valid
    assert v.schema.node_labels() == ["Movie", "Person"]


def test_validate_reports_bad_queries_instead_of_raising(v):
    for query in ["", "MATCH (n", "RETURN", "\x00"]:
        r = v.validate(query)
        assert not r.is_valid
        assert [d.code for d in r.diagnostics] == ["E101"]


def test_validate_accepts_str_subclasses(v):
    class Text(str):
        pass

    assert v.validate(Text("MATCH (p:Person) RETURN p.name")).is_valid
    assert [r.is_valid for r in v.validate_batch([Text("MATCH (p:Persn) RETURN p")])] == [False]


def test_batch_accepts_any_sequence(v):
    assert v.validate_batch([]) == []
    assert v.validate_batch(()) == []
    (r,) = v.validate_batch(("MATCH (p:Person) RETURN p.name",))
    assert r.is_valid
    assert [x.is_valid for x in v.validate_batch(LyingLength(["RETURN 1", "MATCH ("], 2))] == [
        True, False]


@pytest.mark.parametrize("length", [10**6, 10**12, 2**62, 2**63 - 1])
def test_batch_survives_a_length_that_lies(v, length):
    # Only a modest reservation may be made from the reported length.
    items = ["MATCH (p:Person) RETURN p.name", "MATCH (p:Persn) RETURN p", "RETURN 1"]
    results = v.validate_batch(LyingLength(items, length))
    assert [r.is_valid for r in results] == [True, False, True]


def test_batch_ignores_a_failing_length(v):
    results = v.validate_batch(BrokenLength(["RETURN 1", "MATCH (n"], 0))
    assert [r.is_valid for r in results] == [True, False]


def test_batch_results_are_independent_objects(v):
    queries = ["MATCH (p:Persn) RETURN p"] * 3
    results = v.validate_batch(queries)
    assert len({id(r) for r in results}) == 3
    assert all(r.to_dict() == v.validate(queries[0]).to_dict() for r in results)


# (query, codes of the diagnostics): what a WITH's WHERE and ORDER BY see, names returned by
# UNION branches inside CALL, and the type an unknown key of several types is reported against.
SCOPE_CASES = [
    ("MATCH (a:Person) OPTIONAL MATCH (a)-[r:KNOWS]->(c:Person) WITH c WHERE r IS NULL "
     "RETURN c.name", ["W201"]),
    ("MATCH (a:Person) WITH a.name AS name ORDER BY a.age RETURN name", []),
    ("MATCH (a:Person) WITH a.name AS name ORDER BY a.age RETURN a", ["E501"]),
    ("MATCH (p:Person) WITH avg(p.age) AS avgAge ORDER BY avg(p.age) RETURN avgAge", []),
    ("MATCH (a:Person) WITH a.name AS nm, count(*) AS c ORDER BY a.age RETURN nm", ["E501"]),
    ("CALL { MATCH (a:Person) RETURN a UNION MATCH (a:Movie) RETURN a } RETURN a.title", []),
    ("CALL { MATCH (a:Person) RETURN a UNION MATCH (a:Person) RETURN a } RETURN a.title",
     ["E303"]),
]


@pytest.mark.parametrize("query,codes", SCOPE_CASES)
def test_scope_rules(query, codes):
    v = tw.Tarnwick(tw.Schema(*SMALL))
    assert [d.code for d in v.validate(query).diagnostics] == codes


# After a WITH that aggregates or is DISTINCT, what was bound before shows only inside a
# sub-expression equal to one of its items, aggregating or not: each case beside its mirror.
WITH_ITEM_CASES = [
    ("MATCH (a:A) WITH a.num2 % 3 AS mod, min(a.num + a.num2) AS min "
     "ORDER BY sum(a.num + a.num2) RETURN mod, min", ["E501", "E501"]),
    ("MATCH (a:A) WITH a.num2 % 3 AS mod, sum(a.num + a.num2) AS s "
     "ORDER BY sum(a.num + a.num2) RETURN mod, s", []),
    ("MATCH (a:A) WITH a.num2 AS n2, min(a.num) AS lo ORDER BY sum(a.num + a.num2) RETURN lo",
     ["E501"]),
    ("MATCH (x:Person) WITH count(x) AS c, avg(x.age) AS a ORDER BY $p + avg(x.age) - 1 "
     "RETURN c", []),
    ("MATCH (x:Person) WITH count(x) AS c, avg(x.age) AS a ORDER BY $p + max(x.age) - 1 "
     "RETURN c", ["E501"]),
    ("MATCH (me:Person)-[:KNOWS]->(you:Person) WITH count(you.age) AS c "
     "ORDER BY me.age + count(you.age) RETURN c", ["E501"]),
    ("MATCH (me:Person)-[:KNOWS]->(you:Person) WITH me.age AS age, count(you.age) AS c "
     "ORDER BY me.age + count(you.age) RETURN c", []),
    ("MATCH (a:Person) WITH {x: a.name, y: a.age} AS m, count(*) AS c "
     "ORDER BY {y: a.age, x: a.name} RETURN m, c", []),
    ("MATCH (a:Person) WITH {x: a.name, y: a.age} AS m, count(*) AS c "
     "ORDER BY {y: a.name, x: a.age} RETURN m, c", ["E501", "E501"]),
    ("MATCH (a:Person) WITH {x: a.name, y: a.age} AS m, count(*) AS c "
     "ORDER BY {x: a.name} RETURN m, c", ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, count(*) AS c WHERE sum(a.age) > 1 RETURN n", ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, sum(a.age) AS s WHERE sum(a.age) > 1 RETURN n", []),
    ("MATCH (a:Person) WITH DISTINCT a.name AS n ORDER BY max(a.age) RETURN n", ["E501"]),
    ("MATCH (a:Person) WITH DISTINCT a.name AS n ORDER BY toUpper(a.name) RETURN n", []),
    # A function's name matches an item's whatever its case, as its look-up reads it.
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WITH p, COUNT(m) AS c ORDER BY count(m) DESC "
     "RETURN p, c", []),
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WITH p, COUNT(m) AS c ORDER BY COUNT(m) DESC "
     "RETURN p, c", []),
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WITH p, COUNT(m) AS c ORDER BY count(m.title) DESC "
     "RETURN p, c", ["E501"]),
    ("MATCH (a:Person) WITH DISTINCT toLower(a.name) AS n ORDER BY tolower(a.name) RETURN n", []),
    ("MATCH (a:Person) WITH DISTINCT toLower(a.name) AS n ORDER BY toUpper(a.name) RETURN n",
     ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, count(*) AS c SKIP sum(a.age) RETURN n", ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, sum(a.age) AS s SKIP sum(a.age) RETURN n", []),
    # A projected name still shadows the earlier one inside a matching item.
    ("MATCH (a:Person)-[:ACTED_IN]->(m:Movie) WITH m AS a, max(a.age) AS t "
     "ORDER BY max(a.age) RETURN t", ["E303"]),
    ("MATCH (a:Person)-[:ACTED_IN]->(m:Movie) WITH m AS b, max(a.age) AS t "
     "ORDER BY max(a.age) RETURN t", []),
    # Items holding a pattern or a subquery match as well.
    ("MATCH (a:Person) WITH count(*) AS c, COUNT { MATCH (b:Person) WHERE b.age > a.age "
     "RETURN b } AS k ORDER BY COUNT { MATCH (b:Person) WHERE b.age > a.age RETURN b } RETURN c",
     []),
    ("MATCH (a:Person) WITH count(*) AS c, COUNT { MATCH (b:Person) WHERE b.age > a.age "
     "RETURN b } AS k ORDER BY COUNT { MATCH (b:Person) WHERE b.age < a.age RETURN b } RETURN c",
     ["E501"]),
    ("MATCH (a:Person) WITH count(*) AS c, [(b:Person)-[:KNOWS]->(d) WHERE b.age > a.age | 1] "
     "AS xs ORDER BY size([(b:Person)-[:KNOWS]->(d) WHERE b.age > a.age | 1]) RETURN c", []),
    ("MATCH (a:Person) WITH count(*) AS c, [(b:Person)-[:KNOWS]->(d) WHERE b.age > a.age | 1] "
     "AS xs ORDER BY size([(b:Person)-[:KNOWS]->(d) WHERE b.age < a.age | 1]) RETURN c",
     ["E501"]),
]


@pytest.mark.parametrize("query,codes", WITH_ITEM_CASES)
def test_with_after_aggregation_sees_earlier_variables_only_in_its_items(query, codes):
    schema = ({**SMALL[0], "A": ["num", "num2"]}, SMALL[1])
    v = tw.Tarnwick(tw.Schema(*schema))
    assert [d.code for d in v.validate(query).diagnostics] == codes


# An aggregate anywhere in an item makes a WITH group (then b shows only inside an item), through
# slices, comprehensions, quantifiers, REDUCE, CASE and pattern comprehensions; one inside a
# COUNT, COLLECT or EXISTS subquery does not, nor does a comprehension without an aggregate.
GROUPING_ITEM_CASES = [
    ("collect(b.name)[0] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("collect(b.name)[..3] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("collect(b.name)[..3] AS xs ORDER BY collect(b.name)[..3] RETURN a, xs", []),
    ("collect(b.name)[..3] AS xs ORDER BY collect(b.name)[..2] RETURN a, xs", ["E501"]),
    ("[x IN collect(b) WHERE x.age > 1] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("[x IN [1, 2] | x + count(b)] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("[x IN [b.age] WHERE x > 1] AS xs WHERE b.age > 30 RETURN a, xs", []),
    ("reduce(s = 0, x IN collect(b.age) | s + x) AS t WHERE b.age > 30 RETURN a, t", ["E501"]),
    ("any(x IN collect(b) WHERE x.age > 1) AS t WHERE b.age > 30 RETURN a, t", ["E501"]),
    ("CASE WHEN a.age > 1 THEN collect(b.name)[..2] END AS xs WHERE b.age > 30 RETURN a, xs",
     ["E501"]),
    ("[(a)-[:KNOWS]->(c:Person) | count(c)] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("[(a)-[:KNOWS]->(c:Person {age: max(b.age)}) | c] AS xs WHERE b.age > 30 RETURN a, xs",
     ["E501"]),
    ("[(a)-[:ACTED_IN {role: max(b.name)}]->(m:Movie) | m] AS xs WHERE b.age > 30 RETURN a, xs",
     ["E501"]),
    ("COUNT { MATCH (a:Person)-[:KNOWS]->(c:Person) RETURN count(c) AS n } AS k "
     "WHERE b.age > 30 RETURN a, k", []),
    ("COLLECT { MATCH (a:Person)-[:KNOWS]->(c:Person) RETURN collect(c.name) AS n } AS k "
     "WHERE b.age > 30 RETURN a, k", []),
    ("EXISTS { (a)-[:KNOWS]->(:Person {age: max(b.age)}) } AS e WHERE b.age > 30 RETURN a, e", []),
]


@pytest.mark.parametrize("tail,codes", GROUPING_ITEM_CASES)
def test_aggregate_anywhere_in_an_item_makes_a_with_group(tail, codes):
    v = tw.Tarnwick(tw.Schema(*SMALL))
    query = "MATCH (a:Person)-[:KNOWS]->(b:Person) WITH a, " + tail
    assert [d.code for d in v.validate(query).diagnostics] == codes


# The aggregate test of a MATCH's WHERE still passes slices and comprehensions by.
@pytest.mark.parametrize("where", ["size(collect(n)[..1]) > 0", "size([x IN collect(n) | x]) > 0",
                                   "any(x IN collect(n) WHERE x.age > 1)"])
def test_match_where_aggregate_test_stops_at_slices_and_comprehensions(where):
    v = tw.Tarnwick(tw.Schema(*SMALL))
    assert v.validate(f"MATCH (n:Person) WHERE {where} RETURN n").diagnostics == []


# In a pattern map and through a variable alike.
@pytest.mark.parametrize("query,code,message,fixed", [
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN {rol: 1}]->(b) RETURN a", "E302",
     "Unknown property 'rol' for relationship type :ACTED_IN, did you mean .role?",
     "MATCH (a:Person)-[r:KNOWS|ACTED_IN {role: 1}]->(b) RETURN a"),
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b) RETURN r.rol", "E304",
     "Unknown property 'rol' on variable 'r' with relationship type :ACTED_IN, "
     "did you mean .role?",
     "MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b) RETURN r.role"),
])
def test_unknown_key_of_several_types_is_reported_where_it_can_be_fixed(query, code, message,
                                                                         fixed):
    v = tw.Tarnwick(tw.Schema(*SMALL))
    r = v.validate(query)
    (d,) = [d for d in r.diagnostics if d.code == code]
    assert d.message == message
    assert r.fixed_query == fixed
    assert v.validate(r.fixed_query).is_valid


# A relationship has one of its types, so one type must fit it whole: both ends and every key of
# its map. When none does, one type's findings stand, as if it were written alone.
ONE_TYPE_SCHEMA = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "DIRECTED": ("Person", "Movie", ["year"]),
     "KNOWS": ("Person", "Person", ["since"])},
)
SPLIT_KEYS = "Unknown property 'year' for relationship type :ACTED_IN"


@pytest.mark.parametrize("query,errors", [
    # The keys split over two types: no relationship has both.
    ("MATCH (p:Person)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m:Movie) RETURN p",
     [SPLIT_KEYS]),
    ("MATCH (m:Movie)<-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]-(p:Person) RETURN p",
     [SPLIT_KEYS]),
    ("MATCH (p:Person) MATCH (m:Movie) "
     "CREATE (p)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m)", [SPLIT_KEYS]),
    ("MERGE (p:Person)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m:Movie)", [SPLIT_KEYS]),
    ("MATCH (p:Person) WHERE EXISTS { (p)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->"
     "(:Movie) } RETURN p", [SPLIT_KEYS]),
    ("MATCH (p:Person) RETURN [(p)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m:Movie) "
     "| m.title] AS ts", [SPLIT_KEYS]),
    # Mirrors: one type has every key.
    ("MATCH (p:Person)-[:ACTED_IN|DIRECTED {role: 'Neo'}]->(m:Movie) RETURN p", []),
    ("MATCH (m:Movie)<-[:ACTED_IN|DIRECTED {year: 1999}]-(p:Person) RETURN p", []),
    ("MATCH (p:Person)-[:ACTED_IN|ZZZ|DIRECTED {year: 1999}]->(m:Movie) RETURN p",
     ["Unknown relationship type: :ZZZ"]),
    # On a tie, the type with a close key to suggest.
    ("MATCH (p:Person)-[:ACTED_IN|DIRECTED {yeer: 1}]->(m:Movie) RETURN p",
     ["Unknown property 'yeer' for relationship type :DIRECTED, did you mean .year?"]),
    # Among the types that fit both ends.
    ("MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x'}]->(b:Person) RETURN a",
     ["Unknown property 'role' for relationship type :KNOWS"]),
    # Undirected: no endpoint test, the keys alone decide.
    ("MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x', since: 2}]-(b) WHERE b.age > 1 RETURN a",
     ["Unknown property 'role' for relationship type :KNOWS"]),
    ("MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x'}]-(b) WHERE b.age > 1 RETURN a", []),
    # No type fits an end: the one lacking the fewest keys, its keys then its ends.
    ("MATCH (a:Movie)-[:KNOWS|ACTED_IN {role: 'x'}]->(b:Movie) RETURN a",
     ["Relationship :ACTED_IN expects source label :Person, but node has label(s): :Movie"]),
    # A variable holds the types that fit whole, else the standing one.
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b:Person) RETURN r.role",
     ["Unknown property 'role' on variable 'r' with relationship type :KNOWS"]),
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN {role: 'x'}]->(b:Person) RETURN r.role",
     ["Unknown property 'role' for relationship type :KNOWS",
      "Unknown property 'role' on variable 'r' with relationship type :KNOWS"]),
    ("MATCH (a)-[r:KNOWS|ACTED_IN]->(b) WHERE a.age > 1 RETURN r.role, r.since", []),
    ("MATCH (a:Person)-[r:ACTED_IN|DIRECTED {year: 1}]->(m:Movie) RETURN r.year, r.role",
     ["Unknown property 'role' on variable 'r' with relationship type :DIRECTED"]),
    ("MATCH (a:Movie)-[r:KNOWS|ACTED_IN]->(b:Movie) RETURN r.role",
     ["Relationship :KNOWS expects source label :Person, but node has label(s): :Movie",
      "Relationship :KNOWS expects target label :Person, but node has label(s): :Movie",
      "Unknown property 'role' on variable 'r' with relationship type :KNOWS"]),
])
def test_one_relationship_type_fits_whole(query, errors):
    v = tw.Tarnwick(tw.Schema(*ONE_TYPE_SCHEMA))
    assert v.validate(query).errors == errors
