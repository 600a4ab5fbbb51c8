"""The README's table of the public API against the type stubs, and what the README says
about using the module across processes."""

import ast
import copy
import pathlib
import pickle
import re

import pytest

import _tarnwick
from child_process import run_child

ROOT = pathlib.Path(__file__).parent.parent
FUNCTION = "(function)"


def stub_members():
    """(owner, member) -> (kind, parameters, return type) from the stubs."""
    tree = ast.parse((ROOT / "src" / "_tarnwick.pyi").read_text())
    members = {}

    def parameters(node, skip):
        args = node.args.args[skip:]
        defaults = [None] * (len(args) - len(node.args.defaults)) + node.args.defaults
        return tuple(a.arg if d is None else f"{a.arg}={ast.unparse(d)}" for a, d in zip(args, defaults))

    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            members[FUNCTION, node.name] = ("function", parameters(node, 0), ast.unparse(node.returns))
        if not isinstance(node, ast.ClassDef):
            continue
        for item in node.body:
            if not isinstance(item, ast.FunctionDef):
                continue
            decorators = {ast.unparse(d) for d in item.decorator_list}
            if item.name == "__new__" and refuses_every_call(item):
                continue  # the class has no constructor: the stubs only make type checkers say so
            if item.name == "__new__":
                kind, skip = "constructor", 1
            elif "property" in decorators:
                kind, skip = "property", 1
            elif "staticmethod" in decorators:
                kind, skip = "staticmethod", 0
            else:
                kind, skip = "method", 1
            members[node.name, item.name] = (kind, parameters(item, skip), ast.unparse(item.returns))
    return members


def refuses_every_call(function):
    """Whether a stub has a required parameter that takes no value at all (Never), so no call
    fits."""
    args = function.args
    positional = args.posonlyargs + args.args
    required = positional[:len(positional) - len(args.defaults)]
    required += [p for p, default in zip(args.kwonlyargs, args.kw_defaults) if default is None]
    return any(p.annotation is not None and ast.unparse(p.annotation) == "Never" for p in required)


def table_rows():
    """(class, member cell, returns cell) of each row of the README's table."""
    text = (ROOT / "README.md").read_text()
    section = text.split("\n## Public API\n", 1)[1].split("\n## ", 1)[0]
    lines = [line for line in section.split("\n") if line.startswith("|")]
    assert len(lines) > 2, "no table in the README's Public API section"
    for line in lines[2:]:
        cells = [c.strip().replace("\\|", "|") for c in re.split(r"(?<!\\)\|", line.strip()[1:-1])]
        assert len(cells) == 3, line
        yield cells


def code(cell):
    match = re.fullmatch(r"`([^`]+)`", cell)
    assert match, cell
    return match.group(1)


def table_members():
    members = {}
    owner = None
    for owner_cell, member_cell, returns_cell in table_rows():
        owner = owner if not owner_cell else owner_cell if owner_cell == FUNCTION else code(owner_cell)
        listed = re.match(r"`[^`]+`(?:, `[^`]+`)*(?=:\s|$)", member_cell)
        assert listed, member_cell
        returns = ast.unparse(ast.parse(code(returns_cell), mode="eval").body)
        for span in re.findall(r"`([^`]+)`", listed.group(0)):
            call = re.fullmatch(r"([\w.]+)\((.*)\)", span)
            if call is None:
                name, kind, params = span, "property", ()
            else:
                name, params = call.group(1), tuple(p for p in call.group(2).split(", ") if p)
                if owner == FUNCTION:
                    kind = "function"
                elif name in ("bool", "len"):
                    name, kind, params = f"__{name}__", "method", ()
                elif name == owner:
                    name, kind = "__new__", "constructor"
                elif name.startswith(owner + "."):
                    name, kind = name[len(owner) + 1:], "staticmethod"
                else:
                    kind = "method"
            assert (owner, name) not in members, f"{owner}.{name} listed twice"
            members[owner, name] = (kind, params, returns)
    return members


def test_the_readme_table_lists_what_the_stubs_declare():
    table, stubs = table_members(), stub_members()
    assert sorted(set(stubs) - set(table)) == [], "in the stubs, not in the README"
    assert sorted(set(table) - set(stubs)) == [], "in the README, not in the stubs"
    for key in stubs:
        assert table[key] == stubs[key], key


def one_of_each_class():
    schema = _tarnwick.Schema({"A": ["x"]}, {})
    validator = _tarnwick.Tarnwick(schema)
    result = validator.validate("MATCH (n:B) RETURN n")
    objects = [schema, validator, result, result.diagnostics[0],
               _tarnwick.CypherGenerator(schema, 1), _tarnwick.parse_query("RETURN 1")]
    classes = {name for name in _tarnwick.__all__ if isinstance(getattr(_tarnwick, name), type)}
    assert {type(o).__name__ for o in objects} == classes
    return objects


@pytest.mark.parametrize("how", [pickle.dumps, copy.copy, copy.deepcopy])
def test_no_object_pickles_or_copies(how):
    for obj in one_of_each_class():
        with pytest.raises(TypeError, match=rf"^cannot pickle 'builtins\.{type(obj).__name__}' object$"):
            how(obj)


# Below protocol 2 pickle reduces through copyreg: the three classes with a constructor are
# refused by their own __new__, and the other three get as far as looking their class up.
OLD_PROTOCOL_FAILURES = {
    "Schema": (TypeError, "cannot pickle 'Schema' object"),
    "Tarnwick": (TypeError, "cannot pickle 'Tarnwick' object"),
    "CypherGenerator": (TypeError, "cannot pickle 'CypherGenerator' object"),
    **{name: (pickle.PicklingError,
              f"Can't pickle <class 'builtins.{name}'>: attribute lookup {name} on builtins failed")
       for name in ("ValidationResult", "ValidationDiagnostic", "QueryInfo")},
}


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_every_pickle_protocol(protocol):
    for obj in one_of_each_class():
        name = type(obj).__name__
        raised, message = (OLD_PROTOCOL_FAILURES[name] if protocol < 2
                           else (TypeError, f"cannot pickle 'builtins.{name}' object"))
        with pytest.raises(raised) as info:
            pickle.dumps(obj, protocol)
        assert type(info.value) is raised and str(info.value) == message


def test_the_multiprocessing_example_runs():
    done = run_child(str(ROOT / "examples" / "multiprocessing_example.py"), timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        "MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name, m.title: valid []",
        "MATCH (p:Persn) RETURN p: not valid ['E201']",
        "MATCH (m:Movie RETURN m: not valid ['E101']",
    ]
