"""fixed_query where a name stands again in the same role with the same meaning, at places no
check reads too: corrected there alike, the diagnostics unchanged. fixed_query where a map
repeats a key: the misspelt names are corrected in place wherever such a map stands, and a
repeated misspelt key of a pattern map is corrected everywhere it was written; the suggestions
stay as they are. And fixed_query where the schema's spelling cannot be written bare: no
corrected query rather than one that does not parse, the suggestions unchanged."""
import pytest

import _tarnwick as tw
from schemas import PEOPLE_THREE_TYPES, SMALL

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
    # The value a repeated key dropped is not checked, yet the key it reads through n is the one
    # fixed after it, so it is corrected too.
    ("MATCH (n:Person) RETURN {a: n.nme, a: n.agee}, n.nme",
     "MATCH (n:Person) RETURN {a: n.name, a: n.age}, n.name",
     [("E303", "agee", "age"), ("E303", "nme", "name")]),
    # A misspelt key written twice in a pattern map: one diagnostic, both places corrected.
    ("MATCH (n:Person {nme: 1, age: 2, nme: 3}) RETURN n",
     "MATCH (n:Person {name: 1, age: 2, name: 3}) RETURN n", [KEY]),
    ("MATCH (:Person)-[r:ACTED_IN {rol: 1, role: 2, rol: 3}]->(:Movie) RETURN r",
     "MATCH (:Person)-[r:ACTED_IN {role: 1, role: 2, role: 3}]->(:Movie) RETURN r",
     [("E302", "rol", "role")]),
]


# query, expected fixed_query, (code, original, replacement) of each error in order
SAME_MEANING = [
    # Places no check reads: ON CREATE / ON MATCH items, their keys and values.
    ("MERGE (p:Person {name: 'Tom'}) ON CREATE SET p.nme = 'Tom' RETURN p.nme",
     "MERGE (p:Person {name: 'Tom'}) ON CREATE SET p.name = 'Tom' RETURN p.name",
     [("E303", "nme", "name")]),
    ("MERGE (p:Person {name: 'Tom'}) ON CREATE SET p:Movi SET p:Movi",
     "MERGE (p:Person {name: 'Tom'}) ON CREATE SET p:Movie SET p:Movie",
     [("E202", ":Movi", ":Movie")]),
    ("MERGE (p:Person) ON MATCH SET p.nme = p.nme + 1 REMOVE p.nme",
     "MERGE (p:Person) ON MATCH SET p.name = p.name + 1 REMOVE p.name",
     [("E303", "nme", "name")]),
    # The values of pattern maps, of nodes and relationships in MATCH, CREATE and MERGE.
    ("MATCH (a:Person) MATCH (b:Person {name: a.nme}) WHERE a.nme = 'x' RETURN b",
     "MATCH (a:Person) MATCH (b:Person {name: a.name}) WHERE a.name = 'x' RETURN b",
     [("E303", "nme", "name")]),
    ("MATCH (a:Person) CREATE (b:Person {name: a.nme})-[:KNOWS {since: a.nme}]->(a) "
     "MERGE (c:Person {name: a.nme}) RETURN a.nme",
     "MATCH (a:Person) CREATE (b:Person {name: a.name})-[:KNOWS {since: a.name}]->(a) "
     "MERGE (c:Person {name: a.name}) RETURN a.name",
     [("E303", "nme", "name")]),
    # Procedure arguments, and a map value that a repeated key dropped.
    ("MATCH (a:Person) CALL db.x(a.nme, [(a)-->(m:Movi) | m]) YIELD v RETURN a.nme, v, "
     "[(a)-->(m:Movi) | m]",
     "MATCH (a:Person) CALL db.x(a.name, [(a)-->(m:Movie) | m]) YIELD v RETURN a.name, v, "
     "[(a)-->(m:Movie) | m]",
     [("E303", "nme", "name"), ("E201", ":Movi", ":Movie")]),
    ("MATCH (n:Person) RETURN {k: n.nme, k: n.age} AS m, n.nme",
     "MATCH (n:Person) RETURN {k: n.name, k: n.age} AS m, n.name", [("E303", "nme", "name")]),
    ("MATCH (n:Person) MATCH (m:Person {name: n.nme, name: 1}) RETURN n.nme",
     "MATCH (n:Person) MATCH (m:Person {name: n.name, name: 1}) RETURN n.name",
     [("E303", "nme", "name")]),
    # The same binding under another name or in a subquery; a grouping WITH reads it as before.
    ("MATCH (p:Person) MERGE (r:Person) ON CREATE SET p.nme = 1 WITH p AS q RETURN q.nme",
     "MATCH (p:Person) MERGE (r:Person) ON CREATE SET p.name = 1 WITH p AS q RETURN q.name",
     [("E303", "nme", "name")]),
    ("MATCH (p:Person) CALL { WITH p MERGE (m:Movie) ON CREATE SET p.nme = 1 RETURN m } "
     "RETURN p.nme",
     "MATCH (p:Person) CALL { WITH p MERGE (m:Movie) ON CREATE SET p.name = 1 RETURN m } "
     "RETURN p.name",
     [("E303", "nme", "name")]),
    ("MATCH (p:Person) WITH DISTINCT p ORDER BY p.nme MERGE (x:Person) ON CREATE SET p.nme = 1 "
     "RETURN p",
     "MATCH (p:Person) WITH DISTINCT p ORDER BY p.name MERGE (x:Person) ON CREATE SET p.name = 1 "
     "RETURN p",
     [("E303", "nme", "name")]),
    ("MATCH (a:Person)-[r:ACTED_IN|DIRECTED]->(m:Movie) MERGE (x:Person) ON CREATE SET r.rol = 1 "
     "RETURN r.rol",
     "MATCH (a:Person)-[r:ACTED_IN|DIRECTED]->(m:Movie) MERGE (x:Person) ON CREATE SET r.role = 1 "
     "RETURN r.role",
     [("E304", "rol", "role")]),
    # Left as written: strings, comments, longer names, the key through another binding.
    ("MERGE (p:Person) ON CREATE SET p.nmes = 'nme' /* p.nme */ RETURN p.nme",
     "MERGE (p:Person) ON CREATE SET p.nmes = 'nme' /* p.nme */ RETURN p.name",
     [("E303", "nme", "name")]),
    ("MATCH (a:Person) MERGE (b:Person) ON CREATE SET b.nme = 1 RETURN a.nme",
     "MATCH (a:Person) MERGE (b:Person) ON CREATE SET b.nme = 1 RETURN a.name",
     [("E303", "nme", "name")]),
    ("MATCH (n:Person) RETURN n.nme UNION MERGE (n:Person) ON CREATE SET n.nme = 1 RETURN n.name",
     "MATCH (n:Person) RETURN n.name UNION MERGE (n:Person) ON CREATE SET n.nme = 1 RETURN n.name",
     [("E303", "nme", "name")]),
    ("MATCH (:Person {nme: 1}) UNWIND [1] AS x RETURN x.nme",
     "MATCH (:Person {name: 1}) UNWIND [1] AS x RETURN x.nme", [("E301", "nme", "name")]),
    ("MATCH (n:Person) MERGE (m:Person) ON CREATE SET m = {nme: n.nme} RETURN n.nme",
     "MATCH (n:Person) MERGE (m:Person) ON CREATE SET m = {nme: n.name} RETURN n.name",
     [("E303", "nme", "name")]),
    # A place that cannot take the replacement withholds the correction.
    ("MATCH (n:Person) MERGE (m:Person) ON CREATE SET m.age = n.`nme`IS NULL RETURN n.`nme`",
     None, [("E303", "`nme`", "name")]),
]


@pytest.mark.parametrize("query, fixed, errors", SAME_MEANING)
def test_corrected_wherever_it_means_the_same(people_three_types_validator, query, fixed, errors):
    r = people_three_types_validator.validate(query)
    assert r.fixed_query == fixed
    assert error_fixes(r) == errors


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


@pytest.mark.parametrize("table, schema", [(SAME_MEANING, PEOPLE_THREE_TYPES),
                                           (REPEATED_KEYS, SMALL), (UNWRITABLE, AWKWARD)])
def test_every_corrected_query_parses(table, schema):
    v = tw.Tarnwick(tw.Schema(*schema))
    for query, _, _ in table:
        fixed = v.validate(query).fixed_query
        if fixed is not None:
            assert tw.parse_query(fixed).is_valid, (query, fixed)
            assert "E101" not in [d.code for d in v.validate(fixed).diagnostics], (query, fixed)
