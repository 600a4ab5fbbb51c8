"""The Tarnwick class: construction, the schema copy, validate and the argument errors."""
import gc

import pytest

import _tarnwick as tw
from schemas import MOVIES_WITH_DATES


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

# (call, exception type, exact message); every call is evaluated with s, a schema, and v, a
# validator, in scope.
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
def test_argument_errors(movies_with_dates, movies_with_dates_validator, call, error, message):
    s, v = movies_with_dates, movies_with_dates_validator
    with pytest.raises(error) as info:
        eval(call)
    assert type(info.value) is error
    assert str(info.value) == message


def test_a_str_is_not_a_batch(movies_with_dates_validator):
    v = movies_with_dates_validator
    with pytest.raises(TypeError) as info:
        v.validate_batch("MATCH (n) RETURN n")
    assert str(info.value).startswith("argument 'queries': ")
    assert "str" in str(info.value)


def test_cast_error_keeps_the_first_error_as_cause(movies_with_dates_validator):
    v = movies_with_dates_validator
    with pytest.raises(TypeError) as info:
        v.validate(None)
    cause = info.value.__cause__
    assert type(cause) is TypeError
    assert str(cause) == NOT_STR.format("NoneType")


@pytest.mark.parametrize("call", ["v.validate(q)", "v.validate_batch([q])",
                                  "v.validate_batch(['RETURN 1', q])"])
def test_lone_surrogate_raises_unicode_encode_error(movies_with_dates_validator, call):
    v, q = movies_with_dates_validator, "MATCH (n:\udc80) RETURN n"
    with pytest.raises(UnicodeEncodeError):
        eval(call)


def test_construction_by_position_or_keyword(movies_with_dates):
    s = movies_with_dates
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


def test_attribute_is_read_only_and_objects_have_no_dict(movies_with_dates_validator,
                                                         movies_with_dates):
    v = movies_with_dates_validator
    with pytest.raises(AttributeError):
        v.schema = movies_with_dates
    with pytest.raises(AttributeError):
        v.other = 1
    assert v == v and v != tw.Tarnwick(movies_with_dates)
    other = tw.Tarnwick(movies_with_dates)
    # identity hashing: that of object, and distinct for two live objects
    assert hash(v) == object.__hash__(v) and hash(v) != hash(other)


def test_schema_attribute_is_a_fresh_copy_each_time(movies_with_dates):
    v = tw.Tarnwick(movies_with_dates)
    first, second = v.schema, v.schema
    assert first is not second
    assert type(first) is tw.Schema
    assert first.to_json() == movies_with_dates.to_json() == second.to_json()


def test_validator_outlives_its_schema_argument():
    s = tw.Schema(*MOVIES_WITH_DATES)
    v = tw.Tarnwick(s)
    del s
    gc.collect()
    assert v.validate("MATCH (p:Person) RETURN p.name").is_valid
    assert not v.validate("MATCH (p:Persn) RETURN p").is_valid
    assert v.schema.node_labels() == ["Movie", "Person"]


def test_validate_reports_bad_queries_instead_of_raising(movies_with_dates_validator):
    v = movies_with_dates_validator
    for query in ["", "MATCH (n", "RETURN", "\x00"]:
        r = v.validate(query)
        assert not r.is_valid
        assert [d.code for d in r.diagnostics] == ["E101"]


def test_validate_accepts_str_subclasses(movies_with_dates_validator):
    v = movies_with_dates_validator

    class Text(str):
        pass

    assert v.validate(Text("MATCH (p:Person) RETURN p.name")).is_valid
    assert [r.is_valid for r in v.validate_batch([Text("MATCH (p:Persn) RETURN p")])] == [False]


def test_batch_accepts_any_sequence(movies_with_dates_validator):
    v = movies_with_dates_validator
    assert v.validate_batch([]) == []
    assert v.validate_batch(()) == []
    (r,) = v.validate_batch(("MATCH (p:Person) RETURN p.name",))
    assert r.is_valid
    assert [x.is_valid for x in v.validate_batch(LyingLength(["RETURN 1", "MATCH ("], 2))] == [
        True, False]


@pytest.mark.parametrize("length", [10**6, 10**12, 2**62, 2**63 - 1])
def test_batch_survives_a_length_that_lies(movies_with_dates_validator, length):
    v = movies_with_dates_validator
    # Only a modest reservation may be made from the reported length.
    items = ["MATCH (p:Person) RETURN p.name", "MATCH (p:Persn) RETURN p", "RETURN 1"]
    results = v.validate_batch(LyingLength(items, length))
    assert [r.is_valid for r in results] == [True, False, True]


def test_batch_ignores_a_failing_length(movies_with_dates_validator):
    v = movies_with_dates_validator
    results = v.validate_batch(BrokenLength(["RETURN 1", "MATCH (n"], 0))
    assert [r.is_valid for r in results] == [True, False]


def test_batch_results_are_independent_objects(movies_with_dates_validator):
    v = movies_with_dates_validator
    queries = ["MATCH (p:Persn) RETURN p"] * 3
    results = v.validate_batch(queries)
    assert len({id(r) for r in results}) == 3
    assert all(r.to_dict() == v.validate(queries[0]).to_dict() for r in results)
