"""fixed_query where a map repeats a key: the misspelt names are corrected in place wherever
such a map stands, and a repeated misspelt key of a pattern map is corrected everywhere it was
written; the suggestions stay as they are."""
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


@pytest.fixture(scope="module")
def v():
    return tw.Tarnwick(tw.Schema(*SMALL))


@pytest.mark.parametrize("query, fixed, errors", REPEATED_KEYS)
def test_corrected_beside_a_repeated_key(v, query, fixed, errors):
    r = v.validate(query)
    assert r.fixed_query == fixed
    got = [(d.code, d.suggestion_original, d.suggestion_replacement)
           for d in r.diagnostics if d.severity == "error"]
    # Several keys of one map are reported in map order, which is not fixed.
    assert sorted(got) == sorted(errors)
