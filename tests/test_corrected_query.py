"""fixed_query where a map repeats a key: the misspelt names are corrected in place wherever
such a map stands, and a repeated misspelt key of a pattern map is corrected everywhere it was
written; the suggestions stay as they are. And fixed_query where the schema's spelling cannot be
written bare: no corrected query rather than one that does not parse, the suggestions
unchanged."""
import pytest

import _tarnwick as tw
from schemas import SMALL

LABEL = ("E201", ":Persn", ":Person")
KEY = ("E301", "nme", "name")

# query, expected fixed_query, (code, original, replacement) of each error in order
REPEATED_KEYS = [
    ("MATCH (n:Persn) RETURN {a: 1, a: 2}", "MATCH (n:Person) RETURN {a: 1, a: 2}", [LABEL]),
    ("MATCH (n:Persn) WITH {a: 1, a: 2} AS m RETURN m",
     "MATCH (n:Person) WITH {a: 1, a: 2} AS m RETURN m", [LABEL]),
    ("MATCH (n:Persn) WHERE n.name IN [{a: 1, a: 2}] RETURN n",
     "MATCH (n:Person) WHERE n.name IN [{a: 1, a: 2}] RETURN n", [LABEL]),
    ("MATCH (n:Persn) SET n = {a: 1, a: 2}", "MATCH (n:Person) SET n = {a: 1, a: 2}", [LABEL]),
    ("MATCH (n:Persn) CALL db.x({a: 1, a: 2}) YIELD v RETURN n, v",
     "MATCH (n:Person) CALL db.x({a: 1, a: 2}) YIELD v RETURN n, v", [LABEL]),
    ("MATCH (n:Persn) RETURN COUNT { MATCH (m:Person) RETURN {a: 1, a: 2} } AS c",
     "MATCH (n:Person) RETURN COUNT { MATCH (m:Person) RETURN {a: 1, a: 2} } AS c", [LABEL]),
    ("MATCH (n:Person {nme: 1}) RETURN {a: 1, a: 2}",
     "MATCH (n:Person {name: 1}) RETURN {a: 1, a: 2}", [KEY]),
    # The value a repeated key dropped is not in the tree and so not checked: it stays as written,
    # while the names after it are still found at their own places.
    ("MATCH (n:Person) RETURN {a: n.nme, a: n.agee}, n.nme",
     "MATCH (n:Person) RETURN {a: n.nme, a: n.age}, n.name",
     [("E303", "agee", "age"), ("E303", "nme", "name")]),
    # A misspelt key written twice in a pattern map: one diagnostic, both places corrected.
    ("MATCH (n:Person {nme: 1, age: 2, nme: 3}) RETURN n",
     "MATCH (n:Person {name: 1, age: 2, name: 3}) RETURN n", [KEY]),
    ("MATCH (:Person)-[r:ACTED_IN {rol: 1, role: 2, rol: 3}]->(:Movie) RETURN r",
     "MATCH (:Person)-[r:ACTED_IN {role: 1, role: 2, role: 3}]->(:Movie) RETURN r",
     [("E302", "rol", "role")]),
]


def error_fixes(result):
    return [(d.code, d.suggestion_original, d.suggestion_replacement)
            for d in result.diagnostics if d.severity == "error"]


@pytest.mark.parametrize("query, fixed, errors", REPEATED_KEYS)
def test_corrected_beside_a_repeated_key(small_validator, query, fixed, errors):
    r = small_validator.validate(query)
    assert r.fixed_query == fixed
    # Several keys of one map are reported in map order, which is not fixed.
    assert sorted(error_fixes(r)) == sorted(errors)


# Schema names the dialect cannot read where a name is written: the reserved words Match,
# CONTAINS, end and count, a name with a blank and an empty name; and one spelt with its
# backticks, which reads as a name.
AWKWARD = (
    {"Person": ["name", "end"], "Match": [], "Movie Star": [], "`Film Star`": [], "": []},
    {"CONTAINS": ("Person", "Person", []), "LIKES": ("Person", "Person", ["count"])},
)

# query, expected fixed_query, (code, original, replacement) of each error in order
UNWRITABLE = [
    ("MATCH (n:Matc) RETURN n", None, [("E201", ":Matc", ":Match")]),
    ("MATCH (a:Person)-[:CONTAIN]->(b:Person) RETURN a", None,
     [("E211", ":CONTAIN", ":CONTAINS")]),
    ("MATCH (a:Person)-[:`CONTAINS`]->(b:Person) RETURN a", None,
     [("E211", ":`CONTAINS`", ":CONTAINS")]),
    ("MATCH (n:Person {ned: 1}) RETURN n", None, [("E301", "ned", "end")]),
    ("MATCH (a:Person)-[r:LIKES {cont: 1}]->(b:Person) RETURN r", None,
     [("E302", "cont", "count")]),
    ("MATCH (n:Person) RETURN n.ned", None, [("E303", "ned", "end")]),
    ("MATCH (a:Person)-[r:LIKES]->(b:Person) RETURN r.cont", None, [("E304", "cont", "count")]),
    ("MATCH (n:Person) SET n:Matc", None, [("E202", ":Matc", ":Match")]),
    ("MATCH (n:Person) REMOVE n:Matc", None, [("E203", ":Matc", ":Match")]),
    ("MATCH (n:Person) SET n.ned = 1", None, [("E303", "ned", "end")]),
    ("MATCH (n:Person) REMOVE n.ned", None, [("E303", "ned", "end")]),
    ("MATCH (n:MovieStar) RETURN n", None, [("E201", ":MovieStar", ":Movie Star")]),
    ("MATCH (n:X) RETURN n", None, [("E201", ":X", ":")]),
    # One name that cannot be written withholds the fixes of the others.
    ("MATCH (n:Persn), (m:Person) RETURN m.ned", None,
     [("E201", ":Persn", ":Person"), ("E303", "ned", "end")]),
    # A backtick name may be followed at once by a word; a plain name in its place would run on.
    ("MATCH (n:Person) WHERE n.`nme`CONTAINS 'x' RETURN n", None, [("E303", "`nme`", "name")]),
    ("MATCH (n:Person) WHERE n.`nme` CONTAINS 'x' RETURN n",
     "MATCH (n:Person) WHERE n.name CONTAINS 'x' RETURN n", [("E303", "`nme`", "name")]),
    ("MATCH (n:FilmStar) RETURN n", "MATCH (n:`Film Star`) RETURN n",
     [("E201", ":FilmStar", ":`Film Star`")]),
    ("MATCH (n:Persn), (m:Person) RETURN m.nme", "MATCH (n:Person), (m:Person) RETURN m.name",
     [("E201", ":Persn", ":Person"), ("E303", "nme", "name")]),
]


@pytest.fixture(scope="module")
def awkward():
    return tw.Tarnwick(tw.Schema(*AWKWARD))


@pytest.mark.parametrize("query, fixed, errors", UNWRITABLE)
def test_corrected_only_where_it_parses(awkward, query, fixed, errors):
    r = awkward.validate(query)
    assert r.fixed_query == fixed
    assert error_fixes(r) == errors
    # The message still offers the schema's spelling: a label or type with its ":", a key with ".".
    for d in r.diagnostics:
        if d.suggestion_replacement is not None:
            shown = d.suggestion_replacement
            if not d.code.startswith("E2"):
                shown = "." + shown
            assert d.message.endswith(f"did you mean {shown}?")


@pytest.mark.parametrize("table, schema", [(REPEATED_KEYS, SMALL), (UNWRITABLE, AWKWARD)])
def test_every_corrected_query_parses(table, schema):
    v = tw.Tarnwick(tw.Schema(*schema))
    for query, _, _ in table:
        fixed = v.validate(query).fixed_query
        if fixed is not None:
            assert tw.parse_query(fixed).is_valid, (query, fixed)
            assert "E101" not in [d.code for d in v.validate(fixed).diagnostics], (query, fixed)
