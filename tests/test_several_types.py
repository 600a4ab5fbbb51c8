"""A relationship written with several types ([:A|B]): which type's findings stand, where
they come, and what a variable bound by it holds."""
import pytest

import _tarnwick as tw

SCHEMA = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "DIRECTED": ("Person", "Movie", ["year"]),
     "KNOWS": ("Person", "Person", ["since"])},
)

ACTD_IN = ("E211", "Unknown relationship type: :ACTD_IN, did you mean :ACTED_IN?")
ZZZ = ("E211", "Unknown relationship type: :ZZZ")
ROL = ("E302", "Unknown property 'rol' for relationship type :ACTED_IN, did you mean .role?")


def findings(query):
    result = tw.Tarnwick(tw.Schema(*SCHEMA)).validate(query)
    return [(d.code, d.message) for d in result.diagnostics]


# The standing type's findings come where it is written, among the E211s of unknown types,
# wherever the first known type stands.
@pytest.mark.parametrize("query,expected", [
    ("MATCH (p:Person)-[:KNOWS|ACTD_IN|ACTED_IN {rol: 1}]->(m:Movie) RETURN p", [ACTD_IN, ROL]),
    ("MATCH (p:Person)-[:ACTD_IN|ACTED_IN {rol: 1}]->(m:Movie) RETURN p", [ACTD_IN, ROL]),
    ("MATCH (p:Person)-[:ACTED_IN|ACTD_IN {rol: 1}]->(m:Movie) RETURN p", [ROL, ACTD_IN]),
    ("MATCH (p:Person)-[:KNOWS|ZZZ|ACTED_IN|ZZZ {rol: 1}]->(m:Movie) RETURN p", [ZZZ, ROL, ZZZ]),
    # A type written twice stands where it is first written.
    ("MATCH (p:Person)-[:ACTED_IN|ZZZ|ACTED_IN {rol: 1}]->(m:Movie) RETURN p", [ROL, ZZZ]),
    ("MATCH (a:Movie)-[:KNOWS|ACTD_IN|ACTED_IN {role: 1}]->(b:Movie) RETURN a",
     [ACTD_IN, ("E401", "Relationship :ACTED_IN expects source label :Person, "
                        "but node has label(s): :Movie")]),
])
def test_standing_type_findings_come_where_it_is_written(query, expected):
    assert findings(query) == expected


# The standing type lacks the fewest keys, whatever a type earlier in the list or one with a
# close key to suggest offers; with three types or more, as with two.
@pytest.mark.parametrize("query,errors", [
    ("MATCH (p:Person)-[:DIRECTED|ACTED_IN {role: 1, x: 2}]->(m:Movie) RETURN p",
     ["Unknown property 'x' for relationship type :ACTED_IN"]),
    ("MATCH (p:Person)-[:DIRECTED|ACTED_IN {yeer: 1, role: 2, zz: 3}]->(m:Movie) RETURN p",
     ["Unknown property 'yeer' for relationship type :ACTED_IN",
      "Unknown property 'zz' for relationship type :ACTED_IN"]),
    ("MATCH (a)-[:DIRECTED|KNOWS|ACTED_IN {since: 1, x: 2, yeer: 3}]-(b) WHERE a.age > 1 "
     "RETURN a",
     ["Unknown property 'x' for relationship type :KNOWS",
      "Unknown property 'yeer' for relationship type :KNOWS"]),
    # Mirrors: three types tie, the first with a close key stands, else the first.
    ("MATCH (a)-[:DIRECTED|KNOWS|ACTED_IN {sinc: 1, x: 2}]-(b) WHERE a.age > 1 RETURN a",
     ["Unknown property 'sinc' for relationship type :KNOWS, did you mean .since?",
      "Unknown property 'x' for relationship type :KNOWS"]),
    ("MATCH (a)-[:DIRECTED|KNOWS|ACTED_IN {x: 2}]-(b) WHERE a.age > 1 RETURN a",
     ["Unknown property 'x' for relationship type :DIRECTED"]),
])
def test_standing_type_lacks_the_fewest_keys(query, errors):
    assert tw.Tarnwick(tw.Schema(*SCHEMA)).validate(query).errors == errors


# An undirected relationship has no endpoint test, also when no type fits its keys; the
# directed mirror tests the standing type's ends.
@pytest.mark.parametrize("query,expected", [
    ("MATCH (a:Movie)-[:KNOWS|ACTED_IN {rol: 1}]-(b:Movie) RETURN a", [ROL]),
    ("MATCH (a:Movie)-[:KNOWS|DIRECTED {x: 1}]-(b:Movie) RETURN a",
     [("E302", "Unknown property 'x' for relationship type :KNOWS")]),
    ("MATCH (a:Movie)-[:KNOWS|ACTED_IN {rol: 1}]->(b:Movie) RETURN a",
     [ROL, ("E401", "Relationship :ACTED_IN expects source label :Person, "
                    "but node has label(s): :Movie")]),
])
def test_undirected_relationship_has_no_endpoint_findings(query, expected):
    assert findings(query) == expected


# A variable keeps the unknown types it was written with: CALL branches that bind it with and
# without one return it bound differently, so its keys go unchecked after the CALL.
@pytest.mark.parametrize("second,expected", [
    ("(a:Person)-[r:KNOWS]->(b:Person)", [ZZZ]),
    ("(a:Person)-[r:KNOWS|ZZZ]->(b:Person)",
     [ZZZ, ZZZ, ("E304", "Unknown property 'rol' on variable 'r' with relationship type :KNOWS")]),
])
def test_unknown_types_stay_in_the_bound_list(second, expected):
    query = ("CALL { MATCH (a:Person)-[r:KNOWS|ACTED_IN|ZZZ]->(b:Person) RETURN r "
             f"UNION MATCH {second} RETURN r }} RETURN r.rol")
    assert findings(query) == expected
