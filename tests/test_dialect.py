"""Cypher that other dialects accept and this one rejects on purpose: each form is a syntax
error, and its accepted spelling validates without errors."""
import pytest

import _tarnwick as tw

SCHEMA = tw.Schema(
    {"Person": ["name", "age"], "Movie": ["title"], "Folder": [], "File": ["`end`"],
     "`Película`": []},
    {"KNOWS": ("Person", "Person", []), "`CONTAINS`": ("Folder", "File", [])},
)

# (rejected, accepted spelling)
FORMS = [
    ("MATCH (p:Person) RETURN COUNT { (p)-[:KNOWS]->() } AS n",
     "MATCH (p:Person) RETURN COUNT { MATCH (p)-[:KNOWS]->(f:Person) RETURN f } AS n"),
    ("MATCH (p:Person) WHERE EXISTS { MATCH (p)-[:KNOWS]->(:Person) } RETURN p",
     "MATCH (p:Person) WHERE EXISTS { (p)-[:KNOWS]->(:Person) } RETURN p"),
    ("MATCH (p:Person) WHERE EXISTS { (p)-[:KNOWS]->(f:Person) WHERE f.age > 30 } RETURN p",
     "MATCH (p:Person) WHERE COUNT { MATCH (p)-[:KNOWS]->(f:Person) WHERE f.age > 30 RETURN f }"
     " > 0 RETURN p"),
    ("MATCH (p:Person) WHERE (p)-[:KNOWS]->(:Person) RETURN p",
     "MATCH (p:Person) WHERE EXISTS { (p)-[:KNOWS]->(:Person) } RETURN p"),
    ("MATCH (p:Person) RETURN size((p)-[:KNOWS]->(:Person)) AS n",
     "MATCH (p:Person) RETURN size([(p)-[:KNOWS]->(f:Person) | f]) AS n"),
    ("MATCH (d:Folder)-[:CONTAINS]->(f:File) RETURN f.end AS Count",
     "MATCH (d:Folder)-[:`CONTAINS`]->(f:File) RETURN f.`end` AS `Count`"),
    ("MATCH (p:Person) RETURN p.name AS desc", "MATCH (p:Person) RETURN p.name AS `desc`"),
    ("MATCH (p:Person) WHERE p.age > 1e8 RETURN p", "MATCH (p:Person) WHERE p.age > 1.0e8 RETURN p"),
    ("WITH [1, 2, 3] AS xs RETURN xs[1..3], xs[1..]", "WITH [1, 2, 3] AS xs RETURN xs[1 .. 3], xs[1 ..]"),
    ("MATCH (a:Person)-[:KNOWS*..5]->(b:Person) RETURN b",
     "MATCH (a:Person)-[:KNOWS*1..5]->(b:Person) RETURN b"),
    ("MATCH (p:Person) WHERE p.age > +30 RETURN p", "MATCH (p:Person) WHERE p.age > 30 RETURN p"),
    ("MATCH (n) WHERE n:Person RETURN n", "MATCH (n) WHERE 'Person' IN labels(n) RETURN n"),
    ("MATCH (n) WHERE NOT n:Person RETURN n", "MATCH (n) WHERE NOT 'Person' IN labels(n) RETURN n"),
    ("MATCH (n:Person) RETURN n {.name, .age}",
     "MATCH (n:Person) RETURN {name: n.name, age: n.age}"),
    ("MATCH (n:Person|Movie) RETURN n",
     "MATCH (n) WHERE 'Person' IN labels(n) OR 'Movie' IN labels(n) RETURN n"),
    ("MATCH (p:Película) RETURN p", "MATCH (p:`Película`) RETURN p"),
    ("MATCH (p:Person) WHERE p.age > .5 RETURN p", "MATCH (p:Person) WHERE p.age > 0.5 RETURN p"),
    ("MATCH (n:Person&Movie) RETURN n", "MATCH (n:Person:Movie) RETURN n"),
    ("MATCH (a:Person) ((x)-[:KNOWS]->(y)){1,3} (b:Person) RETURN b",
     "MATCH (a:Person)-[:KNOWS*1..3]->(b:Person) RETURN b"),
    ("MATCH (a:Person)-[:KNOWS]->{1,3}(b:Person) RETURN b",
     "MATCH (a:Person)-[:KNOWS*1..3]->(b:Person) RETURN b"),
    ("MATCH (p:Person) CALL (p) { MATCH (p)-[:KNOWS]->(f:Person) RETURN f } RETURN f",
     "MATCH (p:Person) CALL { WITH p MATCH (p)-[:KNOWS]->(f:Person) RETURN f } RETURN f"),
    ("EXPLAIN MATCH (p:Person) RETURN p", "MATCH (p:Person) RETURN p"),
    ("PROFILE MATCH (p:Person) RETURN p", "MATCH (p:Person) RETURN p"),
    ("USE movies MATCH (p:Person) RETURN p", "MATCH (p:Person) RETURN p"),
    ("LOAD CSV WITH HEADERS FROM 'file:///people.csv' AS row CREATE (:Person {name: row.name})",
     "UNWIND $rows AS row CREATE (:Person {name: row.name})"),
]


@pytest.mark.parametrize("rejected, accepted", FORMS, ids=[f[0] for f in FORMS])
def test_rejected_form_and_its_accepted_spelling(rejected, accepted):
    validator = tw.Tarnwick(SCHEMA)
    result = validator.validate(rejected)
    assert [d.code for d in result.diagnostics] == ["E101"]
    assert not tw.parse_query(rejected).is_valid
    result = validator.validate(accepted)
    assert result.is_valid, result.errors
