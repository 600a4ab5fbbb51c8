import gc
import sys

import pytest

import _tarnwick
from _tarnwick import CypherGenerator, Schema
from schemas import PEOPLE
from test_batch import LIMIT_ADDRESS_SPACE, needs_plain_allocator, run_python

TYPES = [
    "match_return", "match_where_return", "create", "merge", "aggregation",
    "match_relationship", "create_relationship", "match_set", "match_delete",
    "with_chain", "distinct_return", "order_by", "unwind",
]


def people():
    return Schema(*PEOPLE)


def run(gen, types):
    return [gen.generate(t) for t in types]


def test_seed_42_one_of_each_type():
    assert run(CypherGenerator(people(), 42), TYPES) == [
        'MATCH (n:Person) RETURN n LIMIT 50',
        'MATCH (n:Person) WHERE n.name = "Alice" RETURN n.name',
        'CREATE (n:City) RETURN n',
        'MERGE (n:Person {email: "Carol", name: true}) RETURN n',
        'MATCH (n:City) RETURN count(n) AS result',
        'MATCH (a:Person)-[r:WORKS_FOR]->(b:Company) RETURN a, r, b',
        'MATCH (a:Person),(b:City) CREATE (a)-[r:LIVES_IN]->(b) RETURN r',
        'MATCH (n:Person) SET n.email = "Zelto" RETURN n',
        'MATCH (n:City) DETACH DELETE n',
        'MATCH (n:Company) WITH n.name AS val RETURN count(*)',
        'MATCH (n:Company) RETURN DISTINCT n.name LIMIT 32',
        'MATCH (n:Person) RETURN n ORDER BY n.age DESC',
        'MATCH (n:Person) UNWIND n.email AS item RETURN item',
    ]


def test_seed_42_five_creates():
    assert CypherGenerator(people(), seed=42).generate_batch("create", 5) == [
        'CREATE (n:Person {name: false}) RETURN n',
        'CREATE (n:Company {name: "hello"}) RETURN n',
        'CREATE (n:Company {name: 55, founded: "Alice"}) RETURN n',
        'CREATE (n:Company {founded: $value}) RETURN n',
        'CREATE (n:Company {name: $value, founded: $name}) RETURN n',
    ]


@pytest.mark.parametrize("query_type", TYPES)
def test_batch_equals_successive_calls_on_a_twin(query_type):
    a, b = CypherGenerator(people(), 3), CypherGenerator(people(), 3)
    assert a.generate_batch(query_type, 40) == run(b, [query_type] * 40)
    # Both are still in step afterwards.
    assert run(a, TYPES) == run(b, TYPES)


def test_seeded_twins_agree_and_unseeded_generators_differ():
    mixed = TYPES * 20
    assert run(CypherGenerator(people(), 7), mixed) == run(CypherGenerator(people(), 7), mixed)
    assert run(CypherGenerator(people()), mixed) != run(CypherGenerator(people(), seed=None), mixed)
    # The schema is copied: building a twin from another object of the same content agrees.
    assert run(CypherGenerator(Schema.from_dict(people().to_dict()), 7), mixed) == run(
        CypherGenerator(people(), 7), mixed)


@pytest.mark.parametrize("seed", [0, 1, 2**64 - 1])
def test_extreme_seeds(seed):
    first = run(CypherGenerator(people(), seed), TYPES * 3)
    assert first == run(CypherGenerator(people(), seed=seed), TYPES * 3)
    assert all(first)


def test_the_whole_64_bit_seed_is_used():
    # A seed cut to 32 bits would make the largest seed draw like 2**32 - 1.
    top = run(CypherGenerator(people(), 2**64 - 1), TYPES[:4])
    assert top == [
        'MATCH (n:Company) RETURN n',
        'MATCH (n:Person) WHERE n.age = "Bob" RETURN n.age',
        'CREATE (n:Company {name: false, founded: "Bob"}) RETURN n',
        'MERGE (n:City) RETURN n',
    ]
    assert top != run(CypherGenerator(people(), 2**32 - 1), TYPES[:4])


def test_bool_seed_is_an_int():
    assert run(CypherGenerator(people(), True), TYPES) == run(CypherGenerator(people(), 1), TYPES)


def test_unknown_type_draws_nothing_and_leaves_the_generator_usable():
    a, b = CypherGenerator(people(), 11), CypherGenerator(people(), 11)
    for bad in ["Match_return", "match_return ", "", "nope", "créer"]:
        with pytest.raises(ValueError) as info:
            a.generate(bad)
        assert info.value.args == ("Generator error: Unknown query type: " + bad,)
        with pytest.raises(ValueError, match="^Generator error: Unknown query type: nope$"):
            a.generate_batch("nope", 1)
    assert a.generate_batch("nope", 0) == []
    assert run(a, TYPES) == run(b, TYPES)


def test_batch_too_large_raises_memory_error_without_drawing():
    a, b = CypherGenerator(people(), 5), CypherGenerator(people(), 5)
    for n in [2**64 - 1, 2**62, 2**59, 2**40]:
        with pytest.raises(MemoryError):
            a.generate_batch("create", n)
    assert run(a, TYPES) == run(b, TYPES)


@needs_plain_allocator
def test_a_batch_that_runs_out_of_memory_leaves_the_state_unchanged():
    # 2 GiB of address space or data refuses the batch up front; a limit just above
    # what the process holds lets the check pass and the batch fail part of the way.
    out = run_python("""
        s = tw.Schema(NODES, RELATIONSHIPS)
        types = tw.CypherGenerator.supported_types()
        cases = [("refused", resource.RLIMIT_AS, 2 << 30, 30_000_000),
                 ("refused", resource.RLIMIT_DATA, 2 << 30, 30_000_000),
                 ("part-way", resource.RLIMIT_AS, None, 1_000_000)]
        for outcome, which, limit, n in cases:
            a, b = tw.CypherGenerator(s, 3), tw.CypherGenerator(s, 3)
            assert a.generate("create") == b.generate("create")
            old = resource.getrlimit(which)
            if limit is None:
                limit_address_space(64 << 20)
            else:
                resource.setrlimit(which, (limit, old[1]))
            try:
                a.generate_batch("create", n)
                failure = None
            except MemoryError as error:
                failure = str(error)
            except BaseException as error:
                # Part of the way, the interpreter itself may be the one that runs out, while
                # making a result str: that is the internal failure, and the state is kept too.
                if type(error).__name__ != "InternalFailure" or outcome != "part-way":
                    raise
                failure = str(error)
            resource.setrlimit(which, old)
            assert failure is not None, outcome
            assert ("cannot be held" in failure) == (outcome == "refused"), (outcome, failure)
            assert [a.generate(t) for t in types] == [b.generate(t) for t in types], outcome
        print("ok")
    """, helpers=LIMIT_ADDRESS_SPACE)
    assert out == "ok"


SCHEMA_ERRORS = [
    ((), {}, TypeError,
     "CypherGenerator.__new__() missing 1 required positional argument: 'schema'"),
    ((None, 1, 2), {}, TypeError,
     "CypherGenerator.__new__() takes from 1 to 2 positional arguments but 3 were given"),
    ((None,), {"sed": 1}, TypeError,
     "CypherGenerator.__new__() got an unexpected keyword argument 'sed'"),
    ((None, 1), {"seed": 2}, TypeError,
     "CypherGenerator.__new__() got multiple values for argument 'seed'"),
    (({},), {}, TypeError, "argument 'schema': 'dict' object cannot be cast as 'Schema'"),
    ((None,), {}, TypeError, "argument 'schema': 'NoneType' object cannot be cast as 'Schema'"),
]


@pytest.mark.parametrize("args,kwargs,exc,text", SCHEMA_ERRORS)
def test_constructor_argument_errors(args, kwargs, exc, text):
    with pytest.raises(exc) as info:
        CypherGenerator(*args, **kwargs)
    assert str(info.value) == text


def test_schema_error_has_the_cast_error_as_cause():
    with pytest.raises(TypeError) as info:
        CypherGenerator([])
    assert isinstance(info.value.__cause__, TypeError)
    assert str(info.value.__cause__) == "'list' object cannot be cast as 'Schema'"


@pytest.mark.parametrize("bad,exc", [
    (-1, OverflowError), (2**64, OverflowError), ("1", TypeError), (1.0, TypeError),
    ([], TypeError),
])
def test_seed_and_n_conversion_errors(bad, exc):
    with pytest.raises(exc) as info:
        CypherGenerator(people(), bad)
    if exc is TypeError:
        assert str(info.value).startswith("argument 'seed': ")
    g = CypherGenerator(people(), 1)
    with pytest.raises(exc) as info:
        g.generate_batch("create", bad)
    if exc is TypeError:
        assert str(info.value).startswith("argument 'n': ")


METHOD_ERRORS = [
    ("generate", (), {}, TypeError,
     "CypherGenerator.generate() missing 1 required positional argument: 'query_type'"),
    ("generate", ("create", 1), {}, TypeError,
     "CypherGenerator.generate() takes 1 positional arguments but 2 were given"),
    ("generate", (), {"type": "create"}, TypeError,
     "CypherGenerator.generate() got an unexpected keyword argument 'type'"),
    ("generate", (1,), {}, TypeError,
     "argument 'query_type': 'int' object cannot be cast as 'str'"),
    ("generate", (None,), {}, TypeError,
     "argument 'query_type': 'NoneType' object cannot be cast as 'str'"),
    ("generate_batch", (), {}, TypeError,
     "CypherGenerator.generate_batch() missing 2 required positional arguments: "
     "'query_type' and 'n'"),
    ("generate_batch", ("create",), {}, TypeError,
     "CypherGenerator.generate_batch() missing 1 required positional argument: 'n'"),
    ("generate_batch", (), {"n": 1}, TypeError,
     "CypherGenerator.generate_batch() missing 1 required positional argument: 'query_type'"),
    ("generate_batch", ("create", 1), {"n": 2}, TypeError,
     "CypherGenerator.generate_batch() got multiple values for argument 'n'"),
    ("generate_batch", ("create", 1, 2), {}, TypeError,
     "CypherGenerator.generate_batch() takes 2 positional arguments but 3 were given"),
    ("generate_batch", (b"create", 1), {}, TypeError,
     "argument 'query_type': 'bytes' object cannot be cast as 'str'"),
]


@pytest.mark.parametrize("name,args,kwargs,exc,text", METHOD_ERRORS)
def test_method_argument_errors(name, args, kwargs, exc, text):
    a, b = CypherGenerator(people(), 2), CypherGenerator(people(), 2)
    with pytest.raises(exc) as info:
        getattr(a, name)(*args, **kwargs)
    assert str(info.value) == text
    assert run(a, TYPES) == run(b, TYPES)


def test_keywords_and_lone_surrogate():
    g = CypherGenerator(schema=people(), seed=42)
    assert g.generate(query_type="match_return") == "MATCH (n:Person) RETURN n LIMIT 50"
    assert g.generate_batch(n=1, query_type="match_delete") == ["MATCH (n:Person) DETACH DELETE n"]
    with pytest.raises(UnicodeEncodeError):
        g.generate("create\udc80")


def test_wrong_self_is_refused():
    with pytest.raises(TypeError):
        CypherGenerator.generate(people(), "create")
    with pytest.raises(TypeError):
        CypherGenerator.__repr__(people())


def test_supported_types_repr_and_class_surface():
    first = CypherGenerator.supported_types()
    assert first == TYPES
    first.append("x")
    assert CypherGenerator.supported_types() == TYPES
    assert CypherGenerator(people(), 1).supported_types() == TYPES
    with pytest.raises(TypeError):
        CypherGenerator.supported_types(1)
    assert repr(CypherGenerator(people())) == "CypherGenerator()"
    assert repr(CypherGenerator(Schema({}, {}), 3)) == "CypherGenerator()"

    assert CypherGenerator.__module__ == "builtins"
    assert CypherGenerator.__text_signature__ == "(schema, seed=None)"
    assert CypherGenerator.generate.__text_signature__ == "($self, query_type)"
    assert CypherGenerator.generate_batch.__text_signature__ == "($self, query_type, n)"
    assert CypherGenerator.supported_types.__text_signature__ == "()"
    doc = CypherGenerator.generate_batch.__doc__
    for section in ("Parameters", "Returns", "Raises", "ValueError", "list[str]"):
        assert section in doc
    with pytest.raises(TypeError):
        type("Sub", (CypherGenerator,), {})
    g = CypherGenerator(people(), 1)
    with pytest.raises(AttributeError):
        g.anything = 1
    assert g != CypherGenerator(people(), 1) and g == g


class _Reenter:
    """Garbage whose finaliser calls back into a generator while it is busy."""

    def __init__(self, action):
        self.action = action
        self.cycle = self

    def __del__(self):
        self.action()


def test_reentry_during_a_batch_meets_the_borrow_flag():
    # The batch allocates its list while holding the generator exclusively; with
    # a collection threshold of 1 that allocation runs the finalisers below.
    g = CypherGenerator(people(), 4)
    twin = CypherGenerator(people(), 4)
    seen = []
    old_hook, old_threshold = sys.unraisablehook, gc.get_threshold()
    sys.unraisablehook = lambda info: seen.append(info.exc_value)
    try:
        gc.collect()
        gc.disable()
        _Reenter(lambda: g.generate("create"))
        _Reenter(lambda: repr(g))
        gc.set_threshold(1)
        gc.enable()
        batch = g.generate_batch("create", 3)
    finally:
        gc.set_threshold(*old_threshold)
        gc.enable()
        sys.unraisablehook = old_hook
    assert batch == twin.generate_batch("create", 3)
    messages = sorted(str(e) for e in seen if isinstance(e, RuntimeError))
    assert messages == ["Already borrowed", "Already mutably borrowed"]
    assert run(g, TYPES) == run(twin, TYPES)


def test_schema_without_labels():
    g = CypherGenerator(Schema({}, {}), 9)
    assert g.generate("create") == "CREATE (n:Node) RETURN n"
    assert g.generate("match_relationship") == "MATCH (n:Node) RETURN n"
    assert g.generate("create_relationship") == "CREATE (n:Node) RETURN n"
    assert g.generate("match_return").startswith("MATCH (n:Node) RETURN n")


def test_label_without_properties_and_foreign_endpoints():
    g = CypherGenerator(Schema({"L": []}, {"R": ("Ghost", "Phantom", ["w"])}), 9)
    for _ in range(20):
        assert g.generate("match_set") == "MATCH (n:L) RETURN n"
        assert g.generate("with_chain") == "MATCH (n:L) WITH n AS val RETURN count(*)"
        assert g.generate("create_relationship") == (
            "MATCH (a:Ghost),(b:Phantom) CREATE (a)-[r:R]->(b) RETURN r")
        unwind = g.generate("unwind")
        assert unwind.startswith("UNWIND [") and unwind.endswith("] AS item RETURN item")
        assert 1 <= unwind.count(", ") <= 3


def movies():
    return Schema(
        {"Movie": ["title", "released", "tagline"], "Genre": ["name"], "Tag": []},
        {"IN_GENRE": ("Movie", "Genre", []), "SIMILAR": ("Movie", "Movie", ["score"]),
         "TAGGED": ("Movie", "Tag", ["at"])},
    )


SWEEP_SCHEMAS = {
    "people": people,
    "movies": movies,
    "labels_only": lambda: Schema({"A": ["x", "y", "z", "w"], "B": []}, {}),
}

needs_validator = pytest.mark.skipif(
    not hasattr(_tarnwick, "Tarnwick"), reason="the validator class is not registered yet")


def sweep(schema, seed, per_type=25):
    gen = CypherGenerator(schema, seed)
    return [q for t in TYPES for q in gen.generate_batch(t, per_type)]


@needs_validator
@pytest.mark.parametrize("seed", [0, 1, 42, 2**64 - 1])
@pytest.mark.parametrize("name", sorted(SWEEP_SCHEMAS))
def test_generated_queries_parse_and_validate_without_errors(name, seed):
    schema = SWEEP_SCHEMAS[name]()
    validator = _tarnwick.Tarnwick(schema)
    for query in sweep(schema, seed):
        assert _tarnwick.parse_query(query).is_valid, query
        result = validator.validate(query)
        assert result.errors == [], (query, result.errors)


@needs_validator
def test_fallback_and_foreign_labels_are_the_only_errors():
    # The shapes insert "Node" when a schema has no labels, and endpoint labels
    # as the schema states them; neither need be a node label of the schema.
    schema = Schema({}, {"R": ("Ghost", "Phantom", [])})
    validator = _tarnwick.Tarnwick(schema)
    codes = set()
    for query in sweep(schema, 5, per_type=5):
        assert _tarnwick.parse_query(query).is_valid, query
        codes.update(d.code for d in validator.validate(query).diagnostics
                     if d.severity == "error")
    assert codes == {"E201"}
