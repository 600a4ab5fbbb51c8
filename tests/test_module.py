"""Module initialisation, class objects and the argument rules shared by every entry."""

import gc
import sys
import textwrap

import pytest

import _tarnwick
from child_process import run_child

NAMES = [
    "Schema",
    "Tarnwick",
    "ValidationResult",
    "ValidationDiagnostic",
    "CypherGenerator",
    "QueryInfo",
    "parse_query",
]
CLASSES = NAMES[:-1]


def run_python(code):
    """Runs code in a fresh interpreter with the same module path; gives its stdout."""
    done = run_child("-c", textwrap.dedent(code), timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_all_lists_the_members_in_registration_order():
    assert _tarnwick.__all__ == NAMES
    namespace = {}
    exec("from _tarnwick import *", namespace)
    assert sorted(set(namespace) - {"__builtins__"}) == sorted(NAMES)


def test_module_attributes_are_the_members_and_the_standard_ones():
    standard = {"__name__", "__doc__", "__package__", "__loader__", "__spec__", "__file__"}
    assert set(vars(_tarnwick)) == standard | set(NAMES) | {"__all__"}
    assert _tarnwick.__doc__ == ""
    assert _tarnwick.__name__ == "_tarnwick"


@pytest.mark.parametrize("name", CLASSES)
def test_class_objects(name):
    cls = getattr(_tarnwick, name)
    assert cls.__module__ == "builtins"
    assert cls.__name__ == name and cls.__qualname__ == name
    assert cls.__bases__ == (object,)
    # no instance dict, no weak references, identity comparison and hashing
    assert cls.__dictoffset__ == 0 and cls.__weakrefoffset__ == 0
    assert cls.__eq__ is object.__eq__ and cls.__hash__ is object.__hash__
    with pytest.raises(TypeError):
        type("X", (cls,), {})


@pytest.mark.parametrize("name", ["ValidationResult", "ValidationDiagnostic", "QueryInfo"])
def test_classes_without_constructor_cannot_be_instantiated(name):
    with pytest.raises(TypeError):
        getattr(_tarnwick, name)()


@pytest.mark.parametrize("name", CLASSES)
def test_classes_are_immutable(name):
    cls = getattr(_tarnwick, name)
    new = cls.__dict__.get("__new__")
    changes = [
        lambda: setattr(cls, "extra", 1),
        lambda: setattr(cls, "__repr__", lambda self: "changed"),
        lambda: delattr(cls, "__repr__"),
        # would make objects whose native value was never constructed
        lambda: setattr(cls, "__new__", staticmethod(lambda c, *a: object.__new__(c))),
        lambda: delattr(cls, "__new__"),
        lambda: object.__new__(cls),
    ]
    for change in changes:
        with pytest.raises(TypeError):
            change()
    assert not hasattr(cls, "extra")
    assert cls.__dict__.get("__new__") is new and "__repr__" in cls.__dict__


@pytest.mark.parametrize(
    "name,signature", [("Schema", "(nodes, relationships)"), ("Tarnwick", "(schema)"), ("CypherGenerator", "(schema, seed=None)")]
)
def test_class_docstrings_are_text_signatures(name, signature):
    cls = getattr(_tarnwick, name)
    assert cls.__text_signature__ == signature
    assert cls.__doc__ == ""


def test_other_class_docstrings():
    assert _tarnwick.ValidationResult.__doc__ is None
    assert _tarnwick.ValidationDiagnostic.__doc__ is None
    assert _tarnwick.QueryInfo.__doc__
    assert _tarnwick.QueryInfo.__text_signature__ is None


def test_parse_query_is_bound_to_the_module():
    function = _tarnwick.parse_query
    assert function.__self__ is _tarnwick
    assert function.__module__ == "_tarnwick"
    assert function.__name__ == "parse_query"
    assert function.__text_signature__ == "(query)"
    assert function.__doc__


def test_reimport_gives_the_same_module_and_classes():
    module = _tarnwick
    classes = [getattr(module, name) for name in NAMES]
    del sys.modules["_tarnwick"]
    try:
        import _tarnwick as again
    finally:
        sys.modules["_tarnwick"] = module
    assert again is module
    assert [getattr(again, name) for name in NAMES] == classes
    assert again.__all__ == NAMES


def test_reload_gives_the_same_module():
    out = run_python(
        """
        import importlib, _tarnwick
        schema_class = _tarnwick.Schema
        again = importlib.reload(_tarnwick)
        print(again is _tarnwick, _tarnwick.Schema is schema_class, _tarnwick.__all__.count("Schema"))
        """
    )
    assert out.split() == ["True", "True", "1"]


def refusal(owner):
    return ("_tarnwick does not yet support subinterpreters: it is owned by " + owner
            + ", the first interpreter that imported it, and only that one may use it"
            " (see Limitations in the README)")


def test_import_from_a_subinterpreter_is_refused():
    out = run_python(
        """
        import sys, _testcapi
        import _tarnwick
        code = (
            "import sys\\n"
            f"sys.path[:0] = {sys.path!r}\\n"
            "try:\\n"
            "    import _tarnwick\\n"
            "    print('imported')\\n"
            "except ImportError as error:\\n"
            "    print('ImportError:', error)\\n"
        )
        assert _testcapi.run_in_subinterp(code) == 0
        assert _testcapi.run_in_subinterp(code) == 0
        # the main interpreter's module is unaffected
        print(_tarnwick.Schema({}, {}).node_labels())
        """
    )
    lines = out.splitlines()
    assert lines == ["ImportError: " + refusal("the main interpreter")] * 2 + ["[]"]


def test_first_import_in_a_subinterpreter_claims_the_module():
    # The main interpreter is then the refused one, and so is any other subinterpreter;
    # the owner itself imports again.
    out = run_python(
        """
        import sys, _xxsubinterpreters as interpreters
        owner, other = interpreters.create(), interpreters.create()
        code = (
            "import sys\\n"
            f"sys.path[:0] = {sys.path!r}\\n"
            "try:\\n"
            "    import _tarnwick\\n"
            "    print('imported', _tarnwick.Schema({}, {}).node_labels())\\n"
            "except ImportError as error:\\n"
            "    print('ImportError:', error)\\n"
        )
        interpreters.run_string(owner, code)
        interpreters.run_string(owner, "del sys.modules['_tarnwick']\\n" + code)
        interpreters.run_string(other, code)
        interpreters.destroy(owner)  # the claim outlives its interpreter
        try:
            import _tarnwick
            print("imported")
        except ImportError as error:
            print("ImportError:", error)
        print(int(owner))
        """
    )
    *lines, owner = out.splitlines()
    refused = "ImportError: " + refusal("subinterpreter " + owner)
    assert lines == ["imported []", "imported []", refused, refused]


# --- argument rules of the binding layer, seen through every kind of entry ----------------


@pytest.fixture(scope="module")
def schema():
    return _tarnwick.Schema({"Person": ["name"]}, {})


def argument_cases(schema):
    Tarnwick = _tarnwick.Tarnwick
    CypherGenerator = _tarnwick.CypherGenerator
    parse_query = _tarnwick.parse_query
    v = Tarnwick(schema)
    g = CypherGenerator(schema, 1)
    return [
        (lambda: parse_query(), "parse_query() missing 1 required positional argument: 'query'"),
        (lambda: parse_query("RETURN 1", "x"), "parse_query() takes 1 positional arguments but 2 were given"),
        (lambda: parse_query(text="RETURN 1"), "parse_query() got an unexpected keyword argument 'text'"),
        (lambda: parse_query(None), "argument 'query': 'NoneType' object cannot be cast as 'str'"),
        (lambda: v.validate(text="RETURN 1"), "Tarnwick.validate() got an unexpected keyword argument 'text'"),
        (lambda: v.validate("RETURN 1", query="RETURN 2"), "Tarnwick.validate() got multiple values for argument 'query'"),
        (lambda: v.validate(None), "argument 'query': 'NoneType' object cannot be cast as 'str'"),
        (lambda: Tarnwick(), "Tarnwick.__new__() missing 1 required positional argument: 'schema'"),
        (lambda: Tarnwick({"nodes": {}}), "argument 'schema': 'dict' object cannot be cast as 'Schema'"),
        (lambda: Tarnwick(schema, schema), "Tarnwick.__new__() takes 1 positional arguments but 2 were given"),
        (lambda: v.validate_batch({"q"}), "argument 'queries': 'set' object cannot be cast as 'Sequence'"),
        (lambda: v.validate_batch(["RETURN 1", 5]), "argument 'queries': 'int' object cannot be cast as 'str'"),
        (lambda: CypherGenerator(), "CypherGenerator.__new__() missing 1 required positional argument: 'schema'"),
        (lambda: CypherGenerator(schema, 1, 2), "CypherGenerator.__new__() takes from 1 to 2 positional arguments but 3 were given"),
        (lambda: CypherGenerator(schema, 1, seed=2), "CypherGenerator.__new__() got multiple values for argument 'seed'"),
        (lambda: CypherGenerator(seed=1), "CypherGenerator.__new__() missing 1 required positional argument: 'schema'"),
        (lambda: CypherGenerator(schema, seed=1.5), "argument 'seed': 'float' object cannot be interpreted as an integer"),
        (lambda: CypherGenerator(schema, seed="1"), "argument 'seed': 'str' object cannot be interpreted as an integer"),
        (lambda: g.generate_batch("create"), "CypherGenerator.generate_batch() missing 1 required positional argument: 'n'"),
        (lambda: g.generate_batch(), "CypherGenerator.generate_batch() missing 2 required positional arguments: 'query_type' and 'n'"),
        (lambda: g.generate_batch(n=1), "CypherGenerator.generate_batch() missing 1 required positional argument: 'query_type'"),
        (lambda: g.generate_batch("create", 1.0), "argument 'n': 'float' object cannot be interpreted as an integer"),
        (lambda: g.generate(1), "argument 'query_type': 'int' object cannot be cast as 'str'"),
    ]


def test_argument_errors_of_every_entry_kind(schema):
    for call, message in argument_cases(schema):
        with pytest.raises(TypeError) as info:
            call()
        assert str(info.value) == message
        if message.startswith("argument "):
            cause = info.value.__cause__
            assert type(cause) is TypeError and message.endswith(str(cause))


def test_str_is_refused_as_a_list_of_texts(schema):
    with pytest.raises(TypeError) as info:
        _tarnwick.Tarnwick(schema).validate_batch("MATCH (n) RETURN n")
    assert str(info.value).startswith("argument 'queries': ")
    assert len(str(info.value)) > len("argument 'queries': ")


def test_errors_raised_while_reading_a_sequence(schema):
    class Failing:
        def __len__(self):
            raise ValueError("no length")  # a failing length is ignored

        def __getitem__(self, index):
            if index == 0:
                return "RETURN 1"
            if index == 1:
                raise TypeError("bad item")
            raise IndexError

    v = _tarnwick.Tarnwick(schema)
    with pytest.raises(TypeError) as info:
        v.validate_batch(Failing())
    assert str(info.value) == "argument 'queries': bad item"

    class Stops(Failing):
        def __getitem__(self, index):
            if index == 0:
                return "RETURN 1"
            raise LookupError("other")

    with pytest.raises(LookupError, match="other"):
        v.validate_batch(Stops())


# A failing __len__ is ignored only when it raises an ordinary Exception.
LENGTH_FAILURES = [
    (ValueError, False),
    (TypeError, False),
    (OverflowError, False),
    (MemoryError, False),
    (KeyboardInterrupt, True),
    (SystemExit, True),
    (GeneratorExit, True),
    ("internal failure", True),
]


@pytest.mark.parametrize("raised,propagates", LENGTH_FAILURES)
def test_a_failing_length_is_ignored_unless_not_an_exception(schema, raised, propagates):
    if raised == "internal failure":
        from test_schema import internal_failure_type

        raised = internal_failure_type()

    class FailingLength:
        def __len__(self):
            raise raised("from __len__")

        def __getitem__(self, index):
            if index:
                raise IndexError
            return "RETURN 1"

    v = _tarnwick.Tarnwick(schema)
    if propagates:
        with pytest.raises(raised, match="from __len__"):
            v.validate_batch(FailingLength())
    else:
        assert [r.is_valid for r in v.validate_batch(FailingLength())] == [True]


def test_a_huge_length_is_only_a_hint(schema):
    class Claims:
        def __len__(self):
            return sys.maxsize

        def __getitem__(self, index):
            if index:
                raise IndexError
            return "RETURN 1"

    results = _tarnwick.Tarnwick(schema).validate_batch(Claims())
    assert [r.is_valid for r in results] == [True]


@pytest.mark.parametrize("seed", [-1, 2**64, -(2**70)])
def test_integers_outside_u64_raise_overflow_error(schema, seed):
    with pytest.raises(OverflowError):
        _tarnwick.CypherGenerator(schema, seed=seed)
    with pytest.raises(OverflowError):
        _tarnwick.CypherGenerator(schema, 1).generate_batch("create", seed)


class Index:
    def __index__(self):
        return 7


@pytest.mark.parametrize("seed,same_as", [(0, 0), (2**64 - 1, 2**64 - 1), (True, 1), (Index(), 7),
                                          (None, None)])
def test_integers_in_u64_are_accepted(schema, seed, same_as):
    generator = _tarnwick.CypherGenerator(schema, seed=seed)
    if same_as is not None:
        # the converted value is the seed: an int-like object draws like its int
        twin = _tarnwick.CypherGenerator(schema, seed=same_as)
        assert generator.generate_batch("create", 8) == twin.generate_batch("create", 8)


def test_lone_surrogates_raise_unicode_encode_error(schema):
    v = _tarnwick.Tarnwick(schema)
    for call in (
        lambda: v.validate("\udc80"),
        lambda: _tarnwick.parse_query("MATCH (n) RETURN '\udc80'"),
        lambda: v.validate_batch(["RETURN 1", "\udc80"]),
        lambda: schema.has_node_label("\udc80"),
    ):
        with pytest.raises(UnicodeEncodeError):
            call()


def test_query_content_never_raises(schema):
    v = _tarnwick.Tarnwick(schema)
    assert not v.validate("MATCH (n").is_valid
    assert not _tarnwick.parse_query("MATCH (n").is_valid


def test_borrow_conflicts_while_a_caller_index_runs(schema):
    # generate_batch holds its object exclusively while it converts n, and n's __index__
    # is Python code that may touch the same object
    g = _tarnwick.CypherGenerator(schema, 3)
    seen = []

    class Reenters:
        def __init__(self, action):
            self.action = action

        def __index__(self):
            try:
                self.action()
            except RuntimeError as error:
                seen.append(str(error))
            return 1

    assert len(g.generate_batch("create", Reenters(lambda: g.generate("create")))) == 1
    assert len(g.generate_batch("create", Reenters(lambda: repr(g)))) == 1
    assert seen == ["Already borrowed", "Already mutably borrowed"]
    # the flag is free again afterwards
    assert repr(g) == "CypherGenerator()"
    assert isinstance(g.generate("create"), str)


def dict_results():
    schema = _tarnwick.Schema({"Person": ["name", "age"]}, {"KNOWS": ("Person", "Person", ["since"])})
    result = _tarnwick.Tarnwick(schema).validate("MATCH (p:Persn)-[:KNOWS]->(q) RETURN p.nme")
    return {
        "ValidationResult.to_dict": result.to_dict,
        "ValidationDiagnostic.to_dict": result.diagnostics[0].to_dict,
        "Schema.to_dict": schema.to_dict,
    }


@pytest.mark.parametrize("entry", ["ValidationResult.to_dict", "ValidationDiagnostic.to_dict",
                                   "Schema.to_dict"])
def test_the_interpreter_failing_to_build_a_result_dict_is_the_internal_failure(entry):
    # Only the interpreter's own objects are made here, so the failure of any one
    # allocation, wherever it falls (a key, a value, the dict's growth), is the same one.
    testcapi = pytest.importorskip("_testcapi")
    from test_schema import internal_failure_type

    failure = internal_failure_type()
    call = dict_results()[entry]
    expected = call()
    seen = set()
    gc.disable()
    try:
        for n in range(10_000):
            testcapi.set_nomemory(n, n + 1)
            try:
                got = call()
            except BaseException as error:  # noqa: B036 - what it is, is the point
                got = error
            finally:
                testcapi.remove_mem_hooks()
            if not isinstance(got, BaseException):
                break
            seen.add(type(got))
    finally:
        gc.enable()
    assert got == expected
    assert seen == {failure}, (n, seen)
