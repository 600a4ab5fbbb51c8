"""A relationship written with several types: one known type must fit it whole (both ends and
every key of its map); when none does, the findings of one type stand; a variable bound by it
holds the types that fit; an unknown key is reported against the type it can be fixed with; which
type's findings stand when none fits, and where they come."""
import pytest

import _tarnwick as tw


# In a pattern map and through a variable alike.
@pytest.mark.parametrize("query,code,message,fixed", [
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN {rol: 1}]->(b) RETURN a", "E302",
     "Unknown property 'rol' for relationship type :ACTED_IN, did you mean .role?",
     "MATCH (a:Person)-[r:KNOWS|ACTED_IN {role: 1}]->(b) RETURN a"),
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b) RETURN r.rol", "E304",
     "Unknown property 'rol' on variable 'r' with relationship type :ACTED_IN, "
     "did you mean .role?",
     "MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b) RETURN r.role"),
])
def test_unknown_key_of_several_types_is_reported_where_it_can_be_fixed(small_validator, query,
                                                                         code, message, fixed):
    r = small_validator.validate(query)
    (d,) = [d for d in r.diagnostics if d.code == code]
    assert d.message == message
    assert r.fixed_query == fixed
    assert small_validator.validate(r.fixed_query).is_valid


# A relationship has one of its types, so one type must fit it whole: both ends and every key of
# its map. When none does, one type's findings stand, as if it were written alone.
ONE_TYPE_SCHEMA = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "DIRECTED": ("Person", "Movie", ["year"]),
     "KNOWS": ("Person", "Person", ["since"])},
)
SPLIT_KEYS = "Unknown property 'year' for relationship type :ACTED_IN"


@pytest.mark.parametrize("query,errors", [
    # The keys split over two types: no relationship has both.
    ("MATCH (p:Person)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m:Movie) RETURN p",
     [SPLIT_KEYS]),
    ("MATCH (m:Movie)<-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]-(p:Person) RETURN p",
     [SPLIT_KEYS]),
    ("MATCH (p:Person) MATCH (m:Movie) "
     "CREATE (p)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m)", [SPLIT_KEYS]),
    ("MERGE (p:Person)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m:Movie)", [SPLIT_KEYS]),
    ("MATCH (p:Person) WHERE EXISTS { (p)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->"
     "(:Movie) } RETURN p", [SPLIT_KEYS]),
    ("MATCH (p:Person) RETURN [(p)-[:ACTED_IN|DIRECTED {role: 'Neo', year: 1999}]->(m:Movie) "
     "| m.title] AS ts", [SPLIT_KEYS]),
    # Mirrors: one type has every key.
    ("MATCH (p:Person)-[:ACTED_IN|DIRECTED {role: 'Neo'}]->(m:Movie) RETURN p", []),
    ("MATCH (m:Movie)<-[:ACTED_IN|DIRECTED {year: 1999}]-(p:Person) RETURN p", []),
    ("MATCH (p:Person)-[:ACTED_IN|ZZZ|DIRECTED {year: 1999}]->(m:Movie) RETURN p",
     ["Unknown relationship type: :ZZZ"]),
    # On a tie, the type with a close key to suggest.
    ("MATCH (p:Person)-[:ACTED_IN|DIRECTED {yeer: 1}]->(m:Movie) RETURN p",
     ["Unknown property 'yeer' for relationship type :DIRECTED, did you mean .year?"]),
    # Among the types that fit both ends.
    ("MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x'}]->(b:Person) RETURN a",
     ["Unknown property 'role' for relationship type :KNOWS"]),
    # Undirected: no endpoint test, the keys alone decide.
    ("MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x', since: 2}]-(b) WHERE b.age > 1 RETURN a",
     ["Unknown property 'role' for relationship type :KNOWS"]),
    ("MATCH (a:Person)-[:KNOWS|ACTED_IN {role: 'x'}]-(b) WHERE b.age > 1 RETURN a", []),
    # No type fits an end: the one lacking the fewest keys, its keys then its ends.
    ("MATCH (a:Movie)-[:KNOWS|ACTED_IN {role: 'x'}]->(b:Movie) RETURN a",
     ["Relationship :ACTED_IN expects source label :Person, but node has label(s): :Movie"]),
    # A variable holds the types that fit whole, else the standing one.
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN]->(b:Person) RETURN r.role",
     ["Unknown property 'role' on variable 'r' with relationship type :KNOWS"]),
    ("MATCH (a:Person)-[r:KNOWS|ACTED_IN {role: 'x'}]->(b:Person) RETURN r.role",
     ["Unknown property 'role' for relationship type :KNOWS",
      "Unknown property 'role' on variable 'r' with relationship type :KNOWS"]),
    ("MATCH (a)-[r:KNOWS|ACTED_IN]->(b) WHERE a.age > 1 RETURN r.role, r.since", []),
    ("MATCH (a:Person)-[r:ACTED_IN|DIRECTED {year: 1}]->(m:Movie) RETURN r.year, r.role",
     ["Unknown property 'role' on variable 'r' with relationship type :DIRECTED"]),
    ("MATCH (a:Movie)-[r:KNOWS|ACTED_IN]->(b:Movie) RETURN r.role",
     ["Relationship :KNOWS expects source label :Person, but node has label(s): :Movie",
      "Relationship :KNOWS expects target label :Person, but node has label(s): :Movie",
      "Unknown property 'role' on variable 'r' with relationship type :KNOWS"]),
])
def test_one_relationship_type_fits_whole(query, errors):
    v = tw.Tarnwick(tw.Schema(*ONE_TYPE_SCHEMA))
    assert v.validate(query).errors == errors


ACTD_IN = ("E211", "Unknown relationship type: :ACTD_IN, did you mean :ACTED_IN?")
ZZZ = ("E211", "Unknown relationship type: :ZZZ")
ROL = ("E302", "Unknown property 'rol' for relationship type :ACTED_IN, did you mean .role?")


def findings(validator, query):
    return [(d.code, d.message) for d in validator.validate(query).diagnostics]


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
def test_standing_type_findings_come_where_it_is_written(people_three_types_validator, query,
                                                         expected):
    assert findings(people_three_types_validator, query) == expected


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
def test_standing_type_lacks_the_fewest_keys(people_three_types_validator, query, errors):
    assert people_three_types_validator.validate(query).errors == errors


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
def test_undirected_relationship_has_no_endpoint_findings(people_three_types_validator, query,
                                                          expected):
    assert findings(people_three_types_validator, query) == expected


# A variable keeps the unknown types it was written with: CALL branches that bind it with and
# without one return it bound differently, so its keys go unchecked after the CALL.
@pytest.mark.parametrize("second,expected", [
    ("(a:Person)-[r:KNOWS]->(b:Person)", [ZZZ]),
    ("(a:Person)-[r:KNOWS|ZZZ]->(b:Person)",
     [ZZZ, ZZZ, ("E304", "Unknown property 'rol' on variable 'r' with relationship type :KNOWS")]),
])
def test_unknown_types_stay_in_the_bound_list(people_three_types_validator, second, expected):
    query = ("CALL { MATCH (a:Person)-[r:KNOWS|ACTED_IN|ZZZ]->(b:Person) RETURN r "
             f"UNION MATCH {second} RETURN r }} RETURN r.rol")
    assert findings(people_three_types_validator, query) == expected
