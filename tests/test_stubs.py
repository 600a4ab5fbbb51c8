"""The type stubs take what the module takes: each case is checked both ways."""

import importlib.util
import pathlib
import re

import pytest

from child_process import run_child

STUBS = pathlib.Path(__file__).resolve().parent.parent / "src"

PRELUDE = """\
import collections
from types import MappingProxyType
from typing import NamedTuple

from _tarnwick import QueryInfo, Schema, ValidationDiagnostic, ValidationResult


class Rel(NamedTuple):
    src: str
    tgt: str
    props: list[str]


class Label(str):
    pass


nodes: dict[str, list[str]] = {"Person": ["name"]}
rels: dict[str, tuple[str, str, list[str]]] = {"KNOWS": ("Person", "Person", [])}
"""

# (call, whether the module accepts it)
CASES = [
    ('Schema({"P": ["name"], "M": ("title",)}, {"A": ("P", "M", ["role"])})', True),
    ("Schema(nodes, rels)", True),
    ("Schema(nodes=collections.OrderedDict(nodes), relationships={'R': Rel('A', 'B', [])})", True),
    ("Schema({Label('A'): []}, {})", True),
    ("Schema(**Schema(nodes, rels).to_dict())", True),
    ("Schema.from_dict({'nodes': nodes, 'relationships': rels})", True),
    ("Schema.from_dict(Schema(nodes, rels).to_dict())", True),
    ("Schema(MappingProxyType(nodes), {})", False),
    ("Schema(nodes, MappingProxyType(rels))", False),
    ("Schema.from_dict(MappingProxyType({'nodes': nodes, 'relationships': rels}))", False),
    ("Schema({'A': {'x'}}, {})", False),
    ("Schema({}, {'R': ['A', 'B', []]})", False),
    # only the module makes these
    ("ValidationResult()", False),
    ("ValidationDiagnostic()", False),
    ("QueryInfo()", False),
]


def test_the_module_takes_what_the_cases_say():
    names = {}
    exec(PRELUDE, names)
    for call, accepted in CASES:
        try:
            eval(call, names)
            taken = True
        except TypeError:
            taken = False
        assert taken == accepted, call


@pytest.mark.skipif(importlib.util.find_spec("mypy") is None, reason="mypy is not installed")
def test_strict_type_check_rejects_exactly_what_the_module_refuses(tmp_path):
    first = PRELUDE.count("\n") + 1
    source = PRELUDE + "".join(call + "\n" for call, _ in CASES)
    done = run_child("-m", "mypy", "--strict", "--no-incremental", "--cache-dir",
                     str(tmp_path / "cache"), "--no-error-summary", "-c", source,
                     cwd=tmp_path, env={"MYPYPATH": str(STUBS)})
    errors = {int(line) for line in re.findall(r"^<string>:(\d+): error:", done.stdout, re.M)}
    assert done.returncode in (0, 1), done.stdout + done.stderr
    rejected = {first + i for i, (_, accepted) in enumerate(CASES) if not accepted}
    assert errors == rejected, done.stdout
