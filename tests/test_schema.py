"""The Schema class: construction, dictionary and JSON forms, listings, merge, renderings."""

import collections
import pathlib
import weakref

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from _tarnwick import Schema
from child_process import run_child
from schemas import PEOPLE

NODES = {"Person": ["name", "age"], "Movie": ["title"]}
RELS = {"ACTED_IN": ("Person", "Movie", ["role"])}

# The worked example of the renderings.
EXAMPLE_NODES, EXAMPLE_RELS = PEOPLE


def internal_failure_type():
    """The module's internal-failure exception, caught once from a mutating conversion."""

    class Mutating:
        def __init__(self, target):
            self.target = target

        def __len__(self):
            return 0

        def __getitem__(self, index):
            raise IndexError

        def __iter__(self):
            self.target["added"] = []
            return iter(())

    nodes = {}
    nodes["A"] = Mutating(nodes)
    nodes["B"] = []
    try:
        Schema(nodes, {})
    except BaseException as error:  # noqa: B036 - that is the point
        return type(error)
    raise AssertionError("no failure")


# --- construction ------------------------------------------------------------------------


def test_construction_by_position_and_keyword():
    for schema in (
        Schema(NODES, RELS),
        Schema(nodes=NODES, relationships=RELS),
        Schema(NODES, relationships=RELS),
    ):
        assert schema.node_labels() == ["Movie", "Person"]
        assert schema.rel_types() == ["ACTED_IN"]
        assert schema.rel_endpoints("ACTED_IN") == ("Person", "Movie")


NODE_MSG = "Expected list[str] for node properties of label '{}'"
REL_MSG = "Expected (str, str, list[str]) for relationship '{}', e.g. ('Person', 'Movie', ['role'])"


def gen():
    yield "name"


ARGUMENT_ERRORS = [
    ((), {}, "Schema.__new__() missing 2 required positional arguments: 'nodes' and 'relationships'"),
    (({},), {}, "Schema.__new__() missing 1 required positional argument: 'relationships'"),
    ((), {"relationships": {}}, "Schema.__new__() missing 1 required positional argument: 'nodes'"),
    (({}, {}, {}), {}, "Schema.__new__() takes 2 positional arguments but 3 were given"),
    (({}, {}), {"extra": 1}, "Schema.__new__() got an unexpected keyword argument 'extra'"),
    (({},), {"nodes": {}}, "Schema.__new__() got multiple values for argument 'nodes'"),
    # counts are checked before keywords, keywords before missing parameters
    (({}, {}, {}), {"extra": 1}, "Schema.__new__() takes 2 positional arguments but 3 were given"),
    ((), {"extra": 1}, "Schema.__new__() got an unexpected keyword argument 'extra'"),
    (([], {}), {}, "argument 'nodes': 'list' object cannot be cast as 'dict'"),
    (({}, None), {}, "argument 'relationships': 'NoneType' object cannot be cast as 'dict'"),
    # nodes is tested before relationships
    ((1, 2), {}, "argument 'nodes': 'int' object cannot be cast as 'dict'"),
]


@pytest.mark.parametrize("args,kwargs,message", ARGUMENT_ERRORS)
def test_construction_argument_errors(args, kwargs, message):
    with pytest.raises(TypeError) as info:
        Schema(*args, **kwargs)
    assert str(info.value) == message


def test_argument_conversion_error_has_its_cause():
    with pytest.raises(TypeError) as info:
        Schema([], {})
    cause = info.value.__cause__
    assert type(cause) is TypeError
    assert str(cause) == "'list' object cannot be cast as 'dict'"


CONVERSION_ERRORS = [
    # node values
    ({"name": "name"}, {}, NODE_MSG.format("name")),
    ({"A": {"x"}}, {}, NODE_MSG.format("A")),
    ({"A": {"x": 1}}, {}, NODE_MSG.format("A")),
    ({"A": gen()}, {}, NODE_MSG.format("A")),
    ({"A": iter(["x"])}, {}, NODE_MSG.format("A")),
    ({"A": ["x", 1]}, {}, NODE_MSG.format("A")),
    ({"A": [b"x"]}, {}, NODE_MSG.format("A")),
    ({"A": ["\udc80"]}, {}, NODE_MSG.format("A")),
    ({"A": None}, {}, NODE_MSG.format("A")),
    ({"it's": 5}, {}, NODE_MSG.format("it's")),
    # relationship values
    ({}, {"R": ["A", "B", []]}, REL_MSG.format("R")),
    ({}, {"R": ("A", "B")}, REL_MSG.format("R")),
    ({}, {"R": ("A", "B", [], [])}, REL_MSG.format("R")),
    ({}, {"R": ("A", "B", "x")}, REL_MSG.format("R")),
    ({}, {"R": ("A", "B", {"x"})}, REL_MSG.format("R")),
    ({}, {"R": (1, "B", [])}, REL_MSG.format("R")),
    ({}, {"R": ("A", None, [])}, REL_MSG.format("R")),
    ({}, {"R": ("\udc80", "B", [])}, REL_MSG.format("R")),
    ({}, {"R": ("A", "B", [1])}, REL_MSG.format("R")),
    ({}, {'R"\\': None}, REL_MSG.format('R"\\')),
    # all nodes are converted before any relationship
    ({"A": "x"}, {"R": None}, NODE_MSG.format("A")),
    # keys
    ({1: []}, {}, "'int' object cannot be cast as 'str'"),
    ({}, {("a",): ("A", "B", [])}, "'tuple' object cannot be cast as 'str'"),
]


@pytest.mark.parametrize("nodes,rels,message", CONVERSION_ERRORS)
def test_conversion_errors(nodes, rels, message):
    with pytest.raises(TypeError) as info:
        Schema(nodes, rels)
    assert str(info.value) == message
    with pytest.raises(TypeError) as info:
        Schema.from_dict({"nodes": nodes, "relationships": rels})
    assert str(info.value) == message


@pytest.mark.parametrize("nodes,rels", [({"\udc80": []}, {}), ({}, {"\ud800x": ("A", "B", [])})])
def test_key_without_utf8_form_raises_unicode_encode_error(nodes, rels):
    with pytest.raises(UnicodeEncodeError):
        Schema(nodes, rels)


class StrSub(str):
    pass


class DictSub(dict):
    def __getitem__(self, key):
        raise AssertionError("item methods of a subclass are not called")


class Seq:
    """A sequence known only through __len__ and __getitem__."""

    def __init__(self, *items):
        self.items = items

    def __len__(self):
        return len(self.items)

    def __getitem__(self, index):
        return self.items[index]


Rel = collections.namedtuple("Rel", "src tgt props")


def test_accepted_value_kinds():
    schema = Schema(
        DictSub({StrSub("A"): ("x", "x", "y"), "B": Seq("p", StrSub("q")), "C": []}),
        DictSub({"R": Rel(StrSub("A"), "Z", ("w",)), StrSub("S"): ("B", "B", Seq())}),
    )
    assert schema.to_dict() == {
        "nodes": {"A": ["x", "y"], "B": ["p", "q"], "C": []},
        "relationships": {"R": ("A", "Z", ["w"]), "S": ("B", "B", [])},
    }
    # endpoint labels need not be node labels
    assert schema.rel_endpoints("R") == ("A", "Z")
    assert type(schema.node_labels()[0]) is str


def test_any_text_is_a_name():
    names = ["", " ", "with space", "a\nb", "`tick`", "Äpfel", "x\x00y"]
    schema = Schema({n: [n] for n in names}, {n: (n, n, [n]) for n in names})
    assert schema.node_labels() == sorted(names, key=lambda s: s.encode())
    for n in names:
        assert schema.has_node_label(n) and schema.has_rel_type(n)
        assert schema.node_properties(n) == [n]
        assert schema.rel_endpoints(n) == (n, n)


# --- a caller's code running during the conversion ---------------------------------------


def test_internal_failure_is_a_base_exception_only():
    failure = internal_failure_type()
    assert issubclass(failure, BaseException)
    assert not issubclass(failure, Exception)
    assert failure.__bases__ == (BaseException,)
    assert failure.__doc__ and "BaseException" in failure.__doc__


def test_internal_failure_is_caught_by_its_names():
    # It cannot be imported: a caller tells it by its module and class names.
    failure = internal_failure_type()
    assert (failure.__module__, failure.__qualname__) == ("tarnwick_native", "InternalFailure")
    import _tarnwick

    assert not hasattr(_tarnwick, "InternalFailure")
    with pytest.raises(ImportError):
        import tarnwick_native  # noqa: F401


def test_dict_changing_size_during_conversion():
    failure = internal_failure_type()

    class Grows:
        def __init__(self, target):
            self.target = target

        def __len__(self):
            return 1

        def __getitem__(self, index):
            if index:
                raise IndexError
            self.target[len(self.target)] = []
            return "p"

    for where in ("nodes", "relationships"):
        nodes, rels = {}, {}
        if where == "nodes":
            nodes["A"] = Grows(nodes)
            nodes["B"] = []
        else:
            rels["A"] = ("X", "Y", Grows(rels))
            rels["B"] = ("X", "Y", [])
        with pytest.raises(failure) as info:
            Schema(nodes, rels)
        assert info.value.args == ("dictionary changed size during iteration",)
        try:
            Schema(nodes, rels)
        except Exception:  # must not catch it
            raise AssertionError("the internal failure is not an Exception")
        except BaseException:
            pass
        else:
            raise AssertionError("the second conversion did not fail")


def test_dict_keys_changing_during_conversion():
    failure = internal_failure_type()

    class Swaps:
        def __init__(self, target):
            self.target = target

        def __len__(self):
            return 0

        def __getitem__(self, index):
            raise IndexError

        def __iter__(self):
            # same size, other keys: the visited key is replaced, so the walk meets
            # one entry more than the dict holds
            del self.target["A"]
            self.target["C"] = []
            return iter(())

    nodes = {}
    nodes["A"] = Swaps(nodes)
    nodes["B"] = []
    with pytest.raises(failure) as info:
        Schema(nodes, {})
    assert info.value.args == ("dictionary keys changed during iteration",)


def test_caller_code_may_drop_the_values_it_is_read_from():
    class Clears:
        def __init__(self, target):
            self.target = target

        def __len__(self):
            return 1

        def __getitem__(self, index):
            if index:
                raise IndexError
            # drops the dict's reference to this very object
            self.target["A"] = []
            return "p"

    nodes = {}
    nodes["A"] = Clears(nodes)
    assert Schema(nodes, {}).node_properties("A") == ["p"]


def test_errors_raised_by_a_caller_sequence():
    class Broken:
        def __len__(self):
            raise ValueError("no length")

        def __getitem__(self, index):
            raise RuntimeError("boom")

    with pytest.raises(TypeError, match=r"label 'A'"):
        Schema({"A": Broken()}, {})
    with pytest.raises(TypeError, match=r"relationship 'R'"):
        Schema({}, {"R": ("A", "B", Broken())})

    class Interrupts(Broken):
        def __getitem__(self, index):
            raise KeyboardInterrupt

    # not an ordinary error: it is not swallowed into the conversion message
    with pytest.raises(KeyboardInterrupt):
        Schema({"A": Interrupts()}, {})


# --- from_dict and to_dict ---------------------------------------------------------------

FROM_DICT_ERRORS = [
    ({"relationships": {}}, KeyError, "'nodes' key missing from dict"),
    ({}, KeyError, "'nodes' key missing from dict"),
    ({"nodes": {}}, KeyError, "'relationships' key missing from dict"),
    ({"nodes": [], "relationships": {}}, TypeError, "'nodes' must be a dict"),
    ({"nodes": [], "relationships": []}, TypeError, "'nodes' must be a dict"),
    ({"nodes": {}, "relationships": None}, TypeError, "'relationships' must be a dict"),
    ({"nodes": ()}, TypeError, "'nodes' must be a dict"),
    ({"nodes": {}, "relationships": ()}, TypeError, "'relationships' must be a dict"),
]


@pytest.mark.parametrize("d,error,message", FROM_DICT_ERRORS)
def test_from_dict_errors(d, error, message):
    with pytest.raises(error) as info:
        Schema.from_dict(d)
    assert info.value.args == (message,)


@pytest.mark.parametrize(
    "call,message",
    [
        (lambda: Schema.from_dict(), "Schema.from_dict() missing 1 required positional argument: 'd'"),
        (lambda: Schema.from_dict({}, {}), "Schema.from_dict() takes 1 positional arguments but 2 were given"),
        (lambda: Schema.from_dict(x={}), "Schema.from_dict() got an unexpected keyword argument 'x'"),
        (lambda: Schema.from_dict({}, d={}), "Schema.from_dict() got multiple values for argument 'd'"),
        (lambda: Schema.from_dict([]), "argument 'd': 'list' object cannot be cast as 'dict'"),
    ],
)
def test_from_dict_argument_errors(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


def test_from_dict_reads_entries_directly_and_ignores_other_keys():
    d = DictSub(nodes=NODES, relationships=RELS, version=3)
    schema = Schema.from_dict(d=d)
    assert schema.node_labels() == ["Movie", "Person"]
    # also callable through an object
    assert schema.from_dict(d).rel_types() == ["ACTED_IN"]


def test_from_dict_keeps_an_error_raised_by_a_key_comparison():
    class Clashes:
        def __hash__(self):
            return hash("nodes")

        def __eq__(self, other):
            raise ValueError("no comparing")

    with pytest.raises(ValueError, match="no comparing"):
        Schema.from_dict({Clashes(): 1, "relationships": {}})


def test_to_dict_is_sorted_and_fresh():
    schema = Schema({"apple": ["z", "a"], "Zebra": [], "Person": ["b"]}, {"b": ("x", "y", ["q", "p"]), "A": ("s", "t", [])})
    d = schema.to_dict()
    assert list(d) == ["nodes", "relationships"]
    assert list(d["nodes"]) == ["Person", "Zebra", "apple"]
    assert d["nodes"]["apple"] == ["a", "z"]
    assert list(d["relationships"]) == ["A", "b"]
    assert d["relationships"]["b"] == ("x", "y", ["p", "q"])
    assert type(d["relationships"]["b"]) is tuple
    again = schema.to_dict()
    assert again == d and again is not d
    d["nodes"]["apple"].append("new")
    d["nodes"].clear()
    assert schema.to_dict() == again
    # the dictionary form goes back in both ways
    assert Schema(**again).to_dict() == again
    assert Schema.from_dict(again).to_dict() == again


def test_empty_schema():
    schema = Schema({}, {})
    assert schema.to_dict() == {"nodes": {}, "relationships": {}}
    assert schema.node_labels() == [] and schema.rel_types() == []
    assert not schema.has_node_label("") and not schema.has_rel_type("")
    assert schema.rel_endpoints("") is None
    assert repr(schema) == "Schema(nodes=[], relationships=[])"
    assert schema.to_json() == '{"nodes":{},"relationships":{}}'


# --- listings and look-ups ---------------------------------------------------------------


def test_listings_sort_by_bytes():
    labels = ["apple", "Zebra", "Person", "PersonX", "Äpfel"]
    schema = Schema({label: [] for label in labels}, {"Person": ("a", "b", [])})
    assert schema.node_labels() == ["Person", "PersonX", "Zebra", "apple", "Äpfel"]
    # the same text may be a label and a type
    assert schema.rel_types() == ["Person"]
    assert schema.node_labels() is not schema.node_labels()


def test_look_ups_are_exact():
    schema = Schema({"Person": [], "Movie": ["title", "year"]}, RELS)
    assert schema.has_node_label("Person")
    assert not schema.has_node_label("person")
    assert not schema.has_node_label("Person ")
    assert schema.has_node_label(label=StrSub("Person"))
    assert schema.has_rel_type("ACTED_IN") and not schema.has_rel_type("acted_in")
    # a label without properties exists but lists none
    assert schema.node_properties("Person") == []
    assert schema.node_properties("Missing") == []
    assert schema.node_properties(label="Movie") == ["title", "year"]
    assert schema.rel_properties("ACTED_IN") == ["role"]
    assert schema.rel_properties(rel_type="Missing") == []
    assert schema.rel_endpoints("Missing") is None
    assert schema.rel_endpoints(rel_type="ACTED_IN") == ("Person", "Movie")


METHOD_ARGUMENT_ERRORS = [
    ("has_node_label", (), {}, "Schema.has_node_label() missing 1 required positional argument: 'label'"),
    ("has_node_label", ("a", "b"), {}, "Schema.has_node_label() takes 1 positional arguments but 2 were given"),
    ("has_node_label", (1,), {}, "argument 'label': 'int' object cannot be cast as 'str'"),
    ("has_node_label", (), {"name": "a"}, "Schema.has_node_label() got an unexpected keyword argument 'name'"),
    ("has_node_label", ("a",), {"label": "a"}, "Schema.has_node_label() got multiple values for argument 'label'"),
    ("has_rel_type", (b"R",), {}, "argument 'rel_type': 'bytes' object cannot be cast as 'str'"),
    ("has_rel_type", (), {"label": "R"}, "Schema.has_rel_type() got an unexpected keyword argument 'label'"),
    ("node_properties", (None,), {}, "argument 'label': 'NoneType' object cannot be cast as 'str'"),
    ("node_properties", (), {}, "Schema.node_properties() missing 1 required positional argument: 'label'"),
    ("rel_properties", ([],), {}, "argument 'rel_type': 'list' object cannot be cast as 'str'"),
    ("rel_endpoints", (1.5,), {}, "argument 'rel_type': 'float' object cannot be cast as 'str'"),
    ("rel_endpoints", ("a", "b", "c"), {}, "Schema.rel_endpoints() takes 1 positional arguments but 3 were given"),
    ("merge", ({},), {}, "argument 'other': 'dict' object cannot be cast as 'Schema'"),
    ("merge", (), {}, "Schema.merge() missing 1 required positional argument: 'other'"),
    ("merge", (), {"schema": None}, "Schema.merge() got an unexpected keyword argument 'schema'"),
    ("from_json", (1,), {}, "argument 'json_str': 'int' object cannot be cast as 'str'"),
    ("from_json", (), {}, "Schema.from_json() missing 1 required positional argument: 'json_str'"),
    ("from_json", (b"{}",), {}, "argument 'json_str': 'bytes' object cannot be cast as 'str'"),
]


@pytest.mark.parametrize("name,args,kwargs,message", METHOD_ARGUMENT_ERRORS)
def test_method_argument_errors(name, args, kwargs, message):
    schema = Schema(NODES, RELS)
    with pytest.raises(TypeError) as info:
        getattr(schema, name)(*args, **kwargs)
    assert str(info.value) == message
    if message.startswith("argument "):
        assert type(info.value.__cause__) is TypeError
        assert message.endswith(str(info.value.__cause__))


class Named:
    pass


def test_type_names_use_the_qualified_name():
    with pytest.raises(TypeError) as info:
        Schema(NODES, RELS).has_node_label(Named())
    assert str(info.value) == "argument 'label': 'Named' object cannot be cast as 'str'"

    class Local:
        pass

    with pytest.raises(TypeError) as info:
        Schema(NODES, RELS).has_node_label(Local())
    assert str(info.value) == (
        "argument 'label': 'test_type_names_use_the_qualified_name.<locals>.Local' "
        "object cannot be cast as 'str'"
    )


@pytest.mark.parametrize(
    "name", ["has_node_label", "has_rel_type", "node_properties", "rel_properties", "rel_endpoints", "from_json"]
)
def test_lone_surrogate_text_argument_raises_unicode_encode_error(name):
    with pytest.raises(UnicodeEncodeError):
        getattr(Schema({}, {}), name)("\udc80")


@pytest.mark.parametrize(
    "name", ["node_labels", "rel_types", "to_dict", "to_json", "to_prompt", "to_markdown", "to_cypher_context"]
)
def test_methods_without_parameters_refuse_arguments(name):
    method = getattr(Schema({}, {}), name)
    with pytest.raises(TypeError, match=r"takes no arguments \(1 given\)"):
        method(1)
    with pytest.raises(TypeError, match=r"takes no keyword arguments"):
        method(x=1)


def test_methods_called_through_the_class_check_self():
    with pytest.raises(TypeError):
        Schema.node_labels(5)
    with pytest.raises(TypeError):
        Schema.has_node_label("x", "x")
    assert Schema.node_labels(Schema(NODES, {})) == ["Movie", "Person"]


# --- JSON --------------------------------------------------------------------------------


def test_json_written_form():
    schema = Schema({"Person": ["name"]}, {"KNOWS": ("Person", "Person", [])})
    assert schema.to_json() == '{"nodes":{"Person":["name"]},"relationships":{"KNOWS":["Person","Person",[]]}}'
    odd = Schema({'q"b\\': ["\n", "\x01", "\x7f/é"]}, {})
    assert odd.to_json() == '{"nodes":{"q\\"b\\\\":["\\n","\\u0001","\x7f/é"]},"relationships":{}}'
    assert Schema.from_json(odd.to_json()).to_dict() == odd.to_dict()


def test_json_round_trip():
    schema = Schema(EXAMPLE_NODES, EXAMPLE_RELS)
    again = Schema.from_json(schema.to_json())
    assert again is not schema and again != schema
    assert again.to_dict() == schema.to_dict()
    assert Schema.from_json(json_str=schema.to_json()).to_dict() == schema.to_dict()


@pytest.mark.parametrize(
    "text,expected",
    [
        ('{"relationships":{},"nodes":{}}', {"nodes": {}, "relationships": {}}),
        ("[{},{}]", {"nodes": {}, "relationships": {}}),
        ('{"nodes":{},"relationships":{},"version":[[[1]]]}', {"nodes": {}, "relationships": {}}),
        (' \t\r\n{"nodes":{},"relationships":{}} \n', {"nodes": {}, "relationships": {}}),
        ('{"nodes":{"A":["x"],"A":["y"]},"relationships":{}}', {"nodes": {"A": ["y"]}, "relationships": {}}),
        ('{"nod\\u0065s":{"A":["x","x"]},"relationships":{"R":["S","T",[]]}}',
         {"nodes": {"A": ["x"]}, "relationships": {"R": ("S", "T", [])}}),
    ],
)
def test_from_json_accepts(text, expected):
    assert Schema.from_json(text).to_dict() == expected


READER_ERRORS = [
    ('{"nodes":{}}', "missing field `relationships` at line 1 column 12"),
    ("{}", "missing field `nodes` at line 1 column 2"),
    ('{"nodes":{},"nodes":{},"relationships":{}}', "duplicate field `nodes` at line 1 column 20"),
    ("[{}]", "invalid length 1, expected struct Schema with 2 elements at line 1 column 4"),
    ("[]", "invalid length 0, expected struct Schema with 2 elements at line 1 column 2"),
    ("[{},{},{}]", "trailing characters at line 1 column 8"),
    ("null", "invalid type: unit value, expected struct Schema at line 1 column 4"),
    ("true", "invalid type: boolean `true`, expected struct Schema at line 1 column 4"),
    ("-5", "invalid type: integer `-5`, expected struct Schema at line 1 column 2"),
    ("1.5", "invalid type: floating point `1.5`, expected struct Schema at line 1 column 3"),
    ('"a\\"b"', 'invalid type: string "a\\"b", expected struct Schema at line 1 column 6'),
    ("", "EOF while parsing a value at line 1 column 0"),
    ('{"nodes":{},"relationships":{"R":["A","B"]}}', "invalid length 2, expected a tuple of size 3 at line 1 column 42"),
    ('{"nodes":{},"relationships":{"R":{"src":"A"}}}', "invalid type: map, expected a tuple of size 3 at line 1 column 34"),
    ('{"nodes":{},"relationships":{"R":["A","B",[],1]}}', "trailing characters at line 1 column 46"),
    ('{"nodes":{"A":[1]},"relationships":{}}', "invalid type: integer `1`, expected a string at line 1 column 16"),
    ('{"nodes":{"A":"x"},"relationships":{}}', 'invalid type: string "x", expected a sequence at line 1 column 17'),
    ('{"nodes":[],"relationships":{}}', "invalid type: sequence, expected a map at line 1 column 10"),
    ('{"nodes":{},"relationships":{}} x', "trailing characters at line 1 column 33"),
    ('{"nodes":{"A":["x",]},"relationships":{}}', "trailing comma at line 1 column 20"),
    ('{"nodes":tru,"relationships":{}}', "expected ident at line 1 column 13"),
    ('{"nodes" {}}', "expected `:` at line 1 column 10"),
    ('{"nodes":{"A":["\\ud800"]},"relationships":{}}', "unexpected end of hex escape at line 1 column 23"),
    ("[1e400]", "number out of range at line 1 column 6"),
    ('{"nodes":{', "EOF while parsing an object at line 1 column 10"),
    # whole numbers keep their sign; a surrogate escape that is not half of a pair is refused
    ("-0", "invalid type: integer `-0`, expected struct Schema at line 1 column 2"),
    ("[-0]", "invalid type: integer `-0`, expected a map at line 1 column 3"),
    ('{"nodes":{"A":[-0]}}', "invalid type: integer `-0`, expected a string at line 1 column 17"),
    ('["\\ud800"]', "unexpected end of hex escape at line 1 column 9"),
    ('["\\ud800x"]', "unexpected end of hex escape at line 1 column 9"),
    ('["\\ud800\\n"]', "unexpected end of hex escape at line 1 column 10"),
    ('["\\ud800\\u0041"]', "lone leading surrogate in hex escape at line 1 column 14"),
    ('["\\udc00"]', "lone leading surrogate in hex escape at line 1 column 8"),
    # a line feed is the last byte of its line, a carriage return just a byte; at the end
    # of the text the last byte read is named
    ('{\n"nodes":[]}', "invalid type: sequence, expected a map at line 2 column 9"),
    ('{\r\n"nodes":[]}', "invalid type: sequence, expected a map at line 2 column 9"),
    ('{\r"nodes":[]}', "invalid type: sequence, expected a map at line 1 column 11"),
    ("{\n", "EOF while parsing an object at line 1 column 2"),
    ("\n\n", "EOF while parsing a value at line 2 column 1"),
]


@pytest.mark.parametrize("text,message", READER_ERRORS)
def test_from_json_reader_errors(text, message):
    with pytest.raises(ValueError) as info:
        Schema.from_json(text)
    assert info.value.args == ("Invalid Schema JSON: " + message,)


def test_from_json_reads_a_surrogate_pair_as_one_character():
    schema = Schema.from_json('{"nodes":{"\\ud83d\\ude00":[]},"relationships":{}}')
    assert schema.node_labels() == ["\U0001F600"]


def test_reader_error_string_descriptions_are_escaped():
    with pytest.raises(ValueError) as info:
        Schema.from_json('"ab\\ncd"')
    assert str(info.value) == 'Invalid Schema JSON: invalid type: string "ab\\ncd", expected struct Schema at line 1 column 8'


# --- merge -------------------------------------------------------------------------------


def test_merge_unites_and_keeps_own_endpoints():
    s1 = Schema({"Person": ["name"]}, {"KNOWS": ("Person", "Person", ["since"])})
    s2 = Schema({"Person": ["age"], "City": ["zip"]}, {"KNOWS": ("City", "City", ["weight"]), "IN": ("Person", "City", [])})
    m = s1.merge(s2)
    assert m.to_dict() == {
        "nodes": {"City": ["zip"], "Person": ["age", "name"]},
        "relationships": {"IN": ("Person", "City", []), "KNOWS": ("Person", "Person", ["since", "weight"])},
    }
    assert s2.merge(other=s1).rel_endpoints("KNOWS") == ("City", "City")
    assert s2.merge(s1).rel_properties("KNOWS") == ["since", "weight"]
    # neither input changes
    assert s1.to_dict() == {"nodes": {"Person": ["name"]}, "relationships": {"KNOWS": ("Person", "Person", ["since"])}}
    assert s2.node_properties("Person") == ["age"]


def test_merge_turns_the_other_schemas_endpoints_into_e401s():
    from _tarnwick import Tarnwick

    ours = Schema({"Person": [], "City": []}, {"KNOWS": ("Person", "Person", [])})
    theirs = Schema({"City": []}, {"KNOWS": ("City", "City", [])})
    query = "MATCH (a:City)-[:KNOWS]->(b:City) RETURN a"
    assert Tarnwick(theirs).validate(query).is_valid
    assert [d.code for d in Tarnwick(ours.merge(theirs)).validate(query).diagnostics] == [
        "E401", "E401"]
    assert Tarnwick(theirs.merge(ours)).validate(query).is_valid


def test_merge_with_itself_and_empty():
    s = Schema(EXAMPLE_NODES, EXAMPLE_RELS)
    same = s.merge(s)
    assert same is not s and same.to_dict() == s.to_dict()
    assert Schema({}, {}).merge(s).to_dict() == s.to_dict()
    assert s.merge(Schema({}, {})).to_dict() == s.to_dict()


# --- renderings --------------------------------------------------------------------------

PROMPT = (
    "Graph Schema\n============\n\nNodes\n-----\n"
    "  :City\n"
    "  :Company" + " " * 19 + "  founded, name\n"
    "  :Person" + " " * 20 + "  age, email, name\n"
    "\nRelationships\n-------------\n"
    "  :LIVES_IN" + " " * 18 + "  (Person)-->(City)\n"
    "  :WORKS_FOR" + " " * 17 + "  (Person)-->(Company)   role, since\n"
)

MARKDOWN = (
    "### Nodes\n\n| Label | Properties |\n|---|---|\n"
    "| :City | — |\n| :Company | founded, name |\n| :Person | age, email, name |\n"
    "\n### Relationships\n\n| Type | Source → Target | Properties |\n|---|---|---|\n"
    "| :LIVES_IN | :Person → :City | — |\n| :WORKS_FOR | :Person → :Company | role, since |\n"
)

CYPHER = (
    "// Node labels and their properties\n"
    "(:City)\n(:Company {founded, name})\n(:Person {age, email, name})\n"
    "\n// Relationship types\n"
    "(:Person)-[:LIVES_IN]->(:City)\n(:Person)-[:WORKS_FOR {role, since}]->(:Company)\n"
)


def test_renderings_of_the_worked_example():
    schema = Schema(EXAMPLE_NODES, EXAMPLE_RELS)
    assert schema.to_prompt() == PROMPT
    assert schema.to_markdown() == MARKDOWN
    assert schema.to_cypher_context() == CYPHER


def test_renderings_of_an_empty_schema():
    schema = Schema({}, {})
    assert schema.to_prompt() == "Graph Schema\n============\n\nNodes\n-----\n\nRelationships\n-------------\n"
    assert schema.to_markdown() == (
        "### Nodes\n\n| Label | Properties |\n|---|---|\n\n"
        "### Relationships\n\n| Type | Source → Target | Properties |\n|---|---|---|\n"
    )
    assert schema.to_cypher_context() == "// Node labels and their properties\n\n// Relationship types\n"


def test_prompt_field_counts_code_points():
    schema = Schema({"A" * 26: ["p"], "B" * 30: ["p"], "Äpfel": ["p"]}, {})
    lines = schema.to_prompt().split("\n")
    assert "  :" + "A" * 26 + "  p" in lines
    assert "  :" + "B" * 30 + "  p" in lines
    assert "  :Äpfel" + " " * 21 + "  p" in lines


# --- repr, docstrings, object facts ------------------------------------------------------


@pytest.mark.parametrize(
    "name,shown",
    [
        ("Person", '"Person"'),
        ('q"b\\', '"q\\"b\\\\"'),
        ("\0\t\r\n", '"\\0\\t\\r\\n"'),
        ("it's", '"it\'s"'),
        ("Äpfel 東京", '"Äpfel 東京"'),
        ("\x01\x7f", '"\\u{1}\\u{7f}"'),
        ("e\u0301", '"e\\u{301}"'),
        ("\u200b\ue000", '"\\u{200b}\\u{e000}"'),
    ],
)
def test_repr_escapes(name, shown):
    schema = Schema({name: []}, {name: ("a", "b", [])})
    assert repr(schema) == f"Schema(nodes=[{shown}], relationships=[{shown}])"


def test_repr_lists_sorted_names():
    assert repr(Schema(NODES, RELS)) == 'Schema(nodes=["Movie", "Person"], relationships=["ACTED_IN"])'


SIGNATURES = {
    "from_dict": "(d)",
    "from_json": "(json_str)",
    "node_labels": "($self)",
    "rel_types": "($self)",
    "has_node_label": "($self, label)",
    "has_rel_type": "($self, rel_type)",
    "node_properties": "($self, label)",
    "rel_properties": "($self, rel_type)",
    "rel_endpoints": "($self, rel_type)",
    "to_dict": "($self)",
    "to_json": "($self)",
    "merge": "($self, other)",
    "to_prompt": "($self)",
    "to_markdown": "($self)",
    "to_cypher_context": "($self)",
}


def test_docstrings_and_text_signatures():
    assert Schema.__doc__ == ""
    assert Schema.__text_signature__ == "(nodes, relationships)"
    methods = [name for name in vars(Schema) if not name.startswith("__")]
    assert methods == list(SIGNATURES)
    for name, signature in SIGNATURES.items():
        method = vars(Schema)[name]
        if name.startswith("from_"):
            assert isinstance(method, staticmethod)
        assert getattr(Schema, name).__text_signature__ == signature
    for name in ("node_labels", "rel_types", "has_node_label", "has_rel_type"):
        assert getattr(Schema, name).__doc__ is None
    for name in set(SIGNATURES) - {"node_labels", "rel_types", "has_node_label", "has_rel_type"}:
        assert getattr(Schema, name).__doc__


def example_block(doc):
    """The indented example of a docstring, dedented."""
    lines = doc.split("::\n\n", 1)[1].split("\n")
    return "\n".join(line[4:] for line in lines) + "\n"


def test_rendering_docstring_examples_match_the_output():
    schema = Schema({"Person": ["name", "age"], "Movie": ["title"]}, RELS)
    assert example_block(Schema.to_prompt.__doc__) == schema.to_prompt()
    assert example_block(Schema.to_markdown.__doc__) == schema.to_markdown()
    assert example_block(Schema.to_cypher_context.__doc__) == schema.to_cypher_context()


def test_object_facts():
    schema = Schema(NODES, RELS)
    assert Schema.__module__ == "builtins" and Schema.__qualname__ == "Schema"
    assert Schema.__name__ == "Schema"
    other = Schema(NODES, RELS)
    assert schema != other and schema == schema
    assert hash(schema) == object.__hash__(schema)
    assert not hasattr(schema, "__dict__")
    with pytest.raises(AttributeError):
        schema.extra = 1
    with pytest.raises(TypeError):
        weakref.ref(schema)
    with pytest.raises(TypeError):
        type("X", (Schema,), {})


def test_the_schema_example_runs():
    script = pathlib.Path(__file__).parent.parent / "examples" / "schema_example.py"
    done = run_child(str(script), timeout=60)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.rstrip("\n").split("\n")
    assert lines[0] == "Graph Schema"
    assert Schema.from_json(lines[-1]).node_labels() == ["Movie", "Person"]


# --- any content survives the dictionary and JSON forms ----------------------------------
names = st.text(st.characters(blacklist_categories=["Cs"]), max_size=6)
node_maps = st.dictionaries(names, st.lists(names, max_size=4), max_size=5)
rel_maps = st.dictionaries(names, st.tuples(names, names, st.lists(names, max_size=4)), max_size=5)


def sorted_form(nodes, rels):
    key = str.encode
    return {
        "nodes": {k: sorted(set(v), key=key) for k, v in sorted(nodes.items(), key=lambda e: key(e[0]))},
        "relationships": {
            k: (s, t, sorted(set(p), key=key)) for k, (s, t, p) in sorted(rels.items(), key=lambda e: key(e[0]))
        },
    }


@settings(max_examples=200, deadline=None)
@given(node_maps, rel_maps)
def test_any_content_round_trips(nodes, rels):
    schema = Schema(nodes, rels)
    expected = sorted_form(nodes, rels)
    assert schema.to_dict() == expected
    assert list(schema.to_dict()["nodes"]) == list(expected["nodes"])
    assert Schema.from_json(schema.to_json()).to_dict() == expected
    assert Schema.from_dict(expected).to_dict() == expected


@settings(max_examples=200, deadline=None)
@given(node_maps, rel_maps, node_maps, rel_maps)
def test_merge_is_a_union_that_keeps_own_endpoints(n1, r1, n2, r2):
    merged = Schema(n1, r1).merge(Schema(n2, r2)).to_dict()
    for label in set(n1) | set(n2):
        assert set(merged["nodes"][label]) == set(n1.get(label, [])) | set(n2.get(label, []))
    assert set(merged["nodes"]) == set(n1) | set(n2)
    for rel_type in set(r1) | set(r2):
        src, tgt, props = merged["relationships"][rel_type]
        own = r1.get(rel_type) or r2[rel_type]
        assert (src, tgt) == own[:2]
        assert set(props) == set(r1.get(rel_type, ("", "", []))[2]) | set(r2.get(rel_type, ("", "", []))[2])
