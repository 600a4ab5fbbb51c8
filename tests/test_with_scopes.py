"""What a WITH's ORDER BY, SKIP, LIMIT and WHERE see: its projected names and what was bound
before it; after a WITH that aggregates or is DISTINCT, what was bound before only inside a
sub-expression equal to one of its items; what makes a WITH aggregate; the names that the
UNION branches of a CALL subquery return; and what a rebinding leaves of a pattern's labels."""
import pytest

import _tarnwick as tw
from schemas import SMALL


# (query, codes of the diagnostics): what a WITH's WHERE and ORDER BY see, and names returned by
# UNION branches inside CALL.
SCOPE_CASES = [
    ("MATCH (a:Person) OPTIONAL MATCH (a)-[r:KNOWS]->(c:Person) WITH c WHERE r IS NULL "
     "RETURN c.name", ["W201"]),
    ("MATCH (a:Person) WITH a.name AS name ORDER BY a.age RETURN name", []),
    ("MATCH (a:Person) WITH a.name AS name ORDER BY a.age RETURN a", ["E501"]),
    ("MATCH (p:Person) WITH avg(p.age) AS avgAge ORDER BY avg(p.age) RETURN avgAge", []),
    ("MATCH (a:Person) WITH a.name AS nm, count(*) AS c ORDER BY a.age RETURN nm", ["E501"]),
    ("CALL { MATCH (a:Person) RETURN a UNION MATCH (a:Movie) RETURN a } RETURN a.title", []),
    ("CALL { MATCH (a:Person) RETURN a UNION MATCH (a:Person) RETURN a } RETURN a.title",
     ["E303"]),
]


@pytest.mark.parametrize("query,codes", SCOPE_CASES)
def test_scope_rules(small_validator, query, codes):
    assert [d.code for d in small_validator.validate(query).diagnostics] == codes


# An UNWIND, YIELD or path variable rebinds a pattern's node or relationship variable with no
# labels or types: the earlier ones are dropped, so no key read through it is checked.
REBINDING_CASES = [
    "MATCH (n:Person) UNWIND [1, 2] AS n RETURN n.nme",
    "MATCH (a:Person)-[r:KNOWS]->(b:Person) UNWIND [1, 2] AS r RETURN r.sinc",
    "MATCH (n:Person) CALL db.labels() YIELD label AS n RETURN n.nme",
    "MATCH (label:Person) CALL db.labels() YIELD label RETURN label.nme",
    "MATCH (a:Person)-[r:KNOWS]->(b:Person) CALL db.labels() YIELD label AS r RETURN r.sinc",
    "MATCH (p:Person) MATCH p = (a:Person)-[:KNOWS]->(b:Person) RETURN p.nme",
    "MATCH (a:Person)-[p:KNOWS]->(b:Person) MATCH p = (c:Person) RETURN p.sinc",
    "MATCH (p:Person) MERGE p = (a:Person)-[:KNOWS]->(b:Person) RETURN p.nme",
]


@pytest.mark.parametrize("query", REBINDING_CASES)
def test_rebinding_replaces_the_labels_it_had(people_three_types_validator, query):
    assert people_three_types_validator.validate(query).diagnostics == []


# After a WITH that aggregates or is DISTINCT, what was bound before shows only inside a
# sub-expression equal to one of its items, aggregating or not: each case beside its mirror.
WITH_ITEM_CASES = [
    ("MATCH (a:A) WITH a.num2 % 3 AS mod, min(a.num + a.num2) AS min "
     "ORDER BY sum(a.num + a.num2) RETURN mod, min", ["E501", "E501"]),
    ("MATCH (a:A) WITH a.num2 % 3 AS mod, sum(a.num + a.num2) AS s "
     "ORDER BY sum(a.num + a.num2) RETURN mod, s", []),
    ("MATCH (a:A) WITH a.num2 AS n2, min(a.num) AS lo ORDER BY sum(a.num + a.num2) RETURN lo",
     ["E501"]),
    ("MATCH (x:Person) WITH count(x) AS c, avg(x.age) AS a ORDER BY $p + avg(x.age) - 1 "
     "RETURN c", []),
    ("MATCH (x:Person) WITH count(x) AS c, avg(x.age) AS a ORDER BY $p + max(x.age) - 1 "
     "RETURN c", ["E501"]),
    ("MATCH (me:Person)-[:KNOWS]->(you:Person) WITH count(you.age) AS c "
     "ORDER BY me.age + count(you.age) RETURN c", ["E501"]),
    ("MATCH (me:Person)-[:KNOWS]->(you:Person) WITH me.age AS age, count(you.age) AS c "
     "ORDER BY me.age + count(you.age) RETURN c", []),
    ("MATCH (a:Person) WITH {x: a.name, y: a.age} AS m, count(*) AS c "
     "ORDER BY {y: a.age, x: a.name} RETURN m, c", []),
    ("MATCH (a:Person) WITH {x: a.name, y: a.age} AS m, count(*) AS c "
     "ORDER BY {y: a.name, x: a.age} RETURN m, c", ["E501", "E501"]),
    ("MATCH (a:Person) WITH {x: a.name, y: a.age} AS m, count(*) AS c "
     "ORDER BY {x: a.name} RETURN m, c", ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, count(*) AS c WHERE sum(a.age) > 1 RETURN n", ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, sum(a.age) AS s WHERE sum(a.age) > 1 RETURN n", []),
    ("MATCH (a:Person) WITH DISTINCT a.name AS n ORDER BY max(a.age) RETURN n", ["E501"]),
    ("MATCH (a:Person) WITH DISTINCT a.name AS n ORDER BY toUpper(a.name) RETURN n", []),
    # A function's name matches an item's whatever its case, as its look-up reads it.
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WITH p, COUNT(m) AS c ORDER BY count(m) DESC "
     "RETURN p, c", []),
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WITH p, COUNT(m) AS c ORDER BY COUNT(m) DESC "
     "RETURN p, c", []),
    ("MATCH (p:Person)-[:ACTED_IN]->(m:Movie) WITH p, COUNT(m) AS c ORDER BY count(m.title) DESC "
     "RETURN p, c", ["E501"]),
    ("MATCH (a:Person) WITH DISTINCT toLower(a.name) AS n ORDER BY tolower(a.name) RETURN n", []),
    ("MATCH (a:Person) WITH DISTINCT toLower(a.name) AS n ORDER BY toUpper(a.name) RETURN n",
     ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, count(*) AS c SKIP sum(a.age) RETURN n", ["E501"]),
    ("MATCH (a:Person) WITH a.name AS n, sum(a.age) AS s SKIP sum(a.age) RETURN n", []),
    # A projected name still shadows the earlier one inside a matching item.
    ("MATCH (a:Person)-[:ACTED_IN]->(m:Movie) WITH m AS a, max(a.age) AS t "
     "ORDER BY max(a.age) RETURN t", ["E303"]),
    ("MATCH (a:Person)-[:ACTED_IN]->(m:Movie) WITH m AS b, max(a.age) AS t "
     "ORDER BY max(a.age) RETURN t", []),
    # Items holding a pattern or a subquery match as well.
    ("MATCH (a:Person) WITH count(*) AS c, COUNT { MATCH (b:Person) WHERE b.age > a.age "
     "RETURN b } AS k ORDER BY COUNT { MATCH (b:Person) WHERE b.age > a.age RETURN b } RETURN c",
     []),
    ("MATCH (a:Person) WITH count(*) AS c, COUNT { MATCH (b:Person) WHERE b.age > a.age "
     "RETURN b } AS k ORDER BY COUNT { MATCH (b:Person) WHERE b.age < a.age RETURN b } RETURN c",
     ["E501"]),
    ("MATCH (a:Person) WITH count(*) AS c, [(b:Person)-[:KNOWS]->(d) WHERE b.age > a.age | 1] "
     "AS xs ORDER BY size([(b:Person)-[:KNOWS]->(d) WHERE b.age > a.age | 1]) RETURN c", []),
    ("MATCH (a:Person) WITH count(*) AS c, [(b:Person)-[:KNOWS]->(d) WHERE b.age > a.age | 1] "
     "AS xs ORDER BY size([(b:Person)-[:KNOWS]->(d) WHERE b.age < a.age | 1]) RETURN c",
     ["E501"]),
]


@pytest.mark.parametrize("query,codes", WITH_ITEM_CASES)
def test_with_after_aggregation_sees_earlier_variables_only_in_its_items(query, codes):
    schema = ({**SMALL[0], "A": ["num", "num2"]}, SMALL[1])
    v = tw.Tarnwick(tw.Schema(*schema))
    assert [d.code for d in v.validate(query).diagnostics] == codes


# An aggregate anywhere in an item makes a WITH group (then b shows only inside an item), through
# slices, comprehensions, quantifiers, REDUCE, CASE and pattern comprehensions; one inside a
# COUNT, COLLECT or EXISTS subquery does not, nor does a comprehension without an aggregate.
GROUPING_ITEM_CASES = [
    ("collect(b.name)[0] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("collect(b.name)[..3] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("collect(b.name)[..3] AS xs ORDER BY collect(b.name)[..3] RETURN a, xs", []),
    ("collect(b.name)[..3] AS xs ORDER BY collect(b.name)[..2] RETURN a, xs", ["E501"]),
    ("[x IN collect(b) WHERE x.age > 1] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("[x IN [1, 2] | x + count(b)] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("[x IN [b.age] WHERE x > 1] AS xs WHERE b.age > 30 RETURN a, xs", []),
    ("reduce(s = 0, x IN collect(b.age) | s + x) AS t WHERE b.age > 30 RETURN a, t", ["E501"]),
    ("any(x IN collect(b) WHERE x.age > 1) AS t WHERE b.age > 30 RETURN a, t", ["E501"]),
    ("CASE WHEN a.age > 1 THEN collect(b.name)[..2] END AS xs WHERE b.age > 30 RETURN a, xs",
     ["E501"]),
    ("[(a)-[:KNOWS]->(c:Person) | count(c)] AS xs WHERE b.age > 30 RETURN a, xs", ["E501"]),
    ("[(a)-[:KNOWS]->(c:Person {age: max(b.age)}) | c] AS xs WHERE b.age > 30 RETURN a, xs",
     ["E501"]),
    ("[(a)-[:ACTED_IN {role: max(b.name)}]->(m:Movie) | m] AS xs WHERE b.age > 30 RETURN a, xs",
     ["E501"]),
    ("COUNT { MATCH (a:Person)-[:KNOWS]->(c:Person) RETURN count(c) AS n } AS k "
     "WHERE b.age > 30 RETURN a, k", []),
    ("COLLECT { MATCH (a:Person)-[:KNOWS]->(c:Person) RETURN collect(c.name) AS n } AS k "
     "WHERE b.age > 30 RETURN a, k", []),
    ("EXISTS { (a)-[:KNOWS]->(:Person {age: max(b.age)}) } AS e WHERE b.age > 30 RETURN a, e", []),
]


@pytest.mark.parametrize("tail,codes", GROUPING_ITEM_CASES)
def test_aggregate_anywhere_in_an_item_makes_a_with_group(small_validator, tail, codes):
    query = "MATCH (a:Person)-[:KNOWS]->(b:Person) WITH a, " + tail
    assert [d.code for d in small_validator.validate(query).diagnostics] == codes


# The aggregate test of a MATCH's WHERE still passes slices and comprehensions by.
@pytest.mark.parametrize("where", ["size(collect(n)[..1]) > 0", "size([x IN collect(n) | x]) > 0",
                                   "any(x IN collect(n) WHERE x.age > 1)"])
def test_match_where_aggregate_test_stops_at_slices_and_comprehensions(small_validator, where):
    query = f"MATCH (n:Person) WHERE {where} RETURN n"
    assert small_validator.validate(query).diagnostics == []


# Keys read through a variable that a DISTINCT or grouping WITH projects: checked against what
# the variable was bound with, as after a plain WITH.
MATCH = "MATCH (a:Person)-[r:KNOWS]->(b:Person) "


def findings(result):
    return [(d.code, d.message, d.suggestion_original, d.suggestion_replacement,
             d.suggestion_description) for d in result.diagnostics]


# A WITH's head three ways: plain, DISTINCT, and grouping by an aggregate beside the items.
def with_head(form, items):
    return {"plain": f"WITH {items}", "distinct": f"WITH DISTINCT {items}",
            "grouping": f"WITH {items}, count(*) AS c"}[form]


# (items, tail, codes): a key read through a variable that equals an item, so counts as bound
# after a DISTINCT or grouping WITH too, in each place that sees the projection.
KEY_THROUGH_ITEM_CASES = [
    ("a AS x", "ORDER BY a.nme RETURN x", ["E303"]),
    ("a AS x", "WHERE a.nme = 1 RETURN x", ["E303"]),
    ("a AS x", "SKIP a.nme RETURN x", ["E303"]),
    ("a AS x", "LIMIT toInteger(a.nme) RETURN x", ["E303"]),
    ("r AS y", "ORDER BY r.sinc RETURN y", ["E304"]),
    ("r AS y", "WHERE r.sinc > 0 RETURN y", ["E304"]),
    ("r AS y", "SKIP r.sinc RETURN y", ["E304"]),
    ("r AS y", "LIMIT r.sinc RETURN y", ["E304"]),
    ("a AS x, r AS y", "ORDER BY r.sinc, a.nme WHERE a.agee > 1 RETURN x, y",
     ["E304", "E303", "E303"]),
    # Projected under its own name: the projected binding, as before.
    ("a", "ORDER BY a.nme RETURN a", ["E303"]),
    # Inside a COUNT { } or COLLECT { } there, as in the tail itself.
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WHERE c.age > a.age RETURN c } RETURN x.nme",
     ["E303"]),
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WHERE c.age > a.nme RETURN c } RETURN x",
     ["E303"]),
    ("a AS x", "WHERE size(COLLECT { MATCH (c:Person) WHERE c.name = a.nme RETURN c.name }) > 0 "
     "RETURN x", ["E303"]),
    ("a AS x", "SKIP COUNT { MATCH (c:Person) WHERE c.age > a.nme RETURN c } RETURN x", ["E303"]),
    ("a AS x", "LIMIT COUNT { MATCH (c:Person) RETURN c.age + a.nme AS n } RETURN x", ["E303"]),
    ("r AS y", "ORDER BY COUNT { MATCH (c:Person) WHERE c.age > r.snce RETURN c } RETURN y",
     ["E304"]),
    ("r AS y", "WHERE COLLECT { MATCH (c:Person) RETURN r.snce AS s } <> [] RETURN y", ["E304"]),
    ("r AS y", "SKIP COUNT { MATCH (c:Person) WHERE c.age > r.snce RETURN c } RETURN y", ["E304"]),
    ("r AS y", "LIMIT COUNT { MATCH (c:Person) WHERE c.age > r.snce RETURN c } RETURN y",
     ["E304"]),
    # A subquery nested in one, and the tail of a plain WITH inside one.
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WHERE COUNT { MATCH (d:Person) "
     "WHERE d.age > a.nme RETURN d } > 0 RETURN c } RETURN x", ["E303"]),
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WITH c WHERE c.age > a.nme RETURN c } RETURN x",
     ["E303"]),
    # Projected again inside the subquery, it keeps its labels.
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WITH c, a AS z WHERE z.nme = 1 RETURN c } "
     "RETURN x", ["E303"]),
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WITH DISTINCT c, a ORDER BY a.nme RETURN c } "
     "RETURN x", ["E303"]),
]


@pytest.mark.parametrize("form", ["distinct", "grouping"])
@pytest.mark.parametrize("items,tail,codes", KEY_THROUGH_ITEM_CASES)
def test_with_keys_through_an_item_are_checked_as_after_a_plain_with(
        people_three_types_validator, form, items, tail, codes):
    v = people_three_types_validator
    r = v.validate(MATCH + with_head(form, items) + " " + tail)
    plain = v.validate(MATCH + with_head("plain", items) + " " + tail)
    assert [d.code for d in r.diagnostics] == codes
    assert findings(r) == findings(plain)
    fixed = r.fixed_query.replace(with_head(form, items), with_head("plain", items))
    assert fixed == plain.fixed_query


# A variable that equals no item stays unbound there: its keys are not looked at.
@pytest.mark.parametrize("form", ["distinct", "grouping"])
@pytest.mark.parametrize("items,tail", [
    ("a AS x", "ORDER BY b.nme RETURN x"),
    ("r AS y", "WHERE a.nme = 1 RETURN y"),
    ("a AS x", "SKIP r.sinc RETURN x"),
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WHERE c.age > b.nme RETURN c } RETURN x"),
    ("r AS y", "WHERE COLLECT { MATCH (c:Person) RETURN a.nme AS n } <> [] RETURN y"),
    # Past a WITH of the subquery's own; a grouped one decides for its own tail.
    ("a AS x", "LIMIT COUNT { MATCH (c:Person) WITH c RETURN a.nme AS n } RETURN x"),
    ("a AS x", "ORDER BY COUNT { MATCH (c:Person) WITH DISTINCT c ORDER BY a.nme RETURN c } "
     "RETURN x"),
])
def test_with_keys_through_a_hidden_variable_are_not_checked(
        people_three_types_validator, form, items, tail):
    v = people_three_types_validator
    r = v.validate(MATCH + with_head(form, items) + " " + tail)
    assert [d.code for d in r.diagnostics] == ["E501"]


# The same misspelling before and after the projection: both sites are corrected.
@pytest.mark.parametrize("query,fixed", [
    ("WITH DISTINCT a AS x ORDER BY a.nme RETURN x.nme",
     "WITH DISTINCT a AS x ORDER BY a.name RETURN x.name"),
    ("WITH a AS x, count(*) AS c WHERE a.nme = 'z' RETURN x.nme, c",
     "WITH a AS x, count(*) AS c WHERE a.name = 'z' RETURN x.name, c"),
    ("WITH DISTINCT r AS y SKIP r.sinc RETURN y.sinc",
     "WITH DISTINCT r AS y SKIP r.since RETURN y.since"),
    ("WITH r AS y, collect(b) AS bs LIMIT r.sinc RETURN y.sinc, bs",
     "WITH r AS y, collect(b) AS bs LIMIT r.since RETURN y.since, bs"),
])
def test_with_fixed_query_corrects_a_key_at_every_site(
        people_three_types_validator, query, fixed):
    v = people_three_types_validator
    r = v.validate(MATCH + query)
    assert len(r.diagnostics) == 2
    assert r.fixed_query == MATCH + fixed
    assert v.validate(r.fixed_query).is_valid


# A subquery in the tail that binds the name itself sees its own binding only.
@pytest.mark.parametrize("form", ["distinct", "grouping"])
def test_with_subquery_binding_the_name_hides_the_earlier_one(people_three_types_validator, form):
    query = (MATCH + with_head(form, "a AS x") +
             " ORDER BY COUNT { MATCH (a:Movie) WHERE a.nme = 1 RETURN a } RETURN x")
    r = people_three_types_validator.validate(query)
    assert [(d.code, d.message) for d in r.diagnostics] == [
        ("E303", "Unknown property 'nme' on variable 'a' with label :Movie")]


# A name projected twice is bound as its later item, wherever the projection is read; the
# duplicate is still reported.
ACTED = "MATCH (a:Person)-[:ACTED_IN]->(m:Movie) "
DUPLICATE_NAME_CASES = [
    (ACTED + "WITH a AS x, m AS x RETURN x.nme", "x", "Movie"),
    (ACTED + "WITH m AS a, a RETURN a.nme", "a", "Person"),
    (ACTED + "RETURN a AS x, m AS x ORDER BY x.nme", "x", "Movie"),
    (ACTED + "RETURN m AS a, a ORDER BY a.nme", "a", "Person"),
    ("CALL { " + ACTED + "RETURN a AS x, m AS x } RETURN x.nme", "x", "Movie"),
    ("CALL { " + ACTED + "RETURN m AS a, a } RETURN a.nme", "a", "Person"),
    ("CALL { " + ACTED + "RETURN a AS x, m AS x UNION " + ACTED + "RETURN m AS x } "
     "RETURN x.nme", "x", "Movie"),
]


@pytest.mark.parametrize("query,variable,label", DUPLICATE_NAME_CASES)
def test_a_later_item_of_a_name_replaces_the_earlier(
        people_three_types_validator, query, variable, label):
    r = people_three_types_validator.validate(query)
    duplicate = f"Duplicate projection name '{variable}' in RETURN/WITH"
    unknown = f"Unknown property 'nme' on variable '{variable}' with label :{label}"
    assert [(d.code, d.message.split(",")[0]) for d in r.diagnostics] == [
        ("E502", duplicate), ("E303", unknown)]
