"""What a WITH's ORDER BY, SKIP, LIMIT and WHERE see, and with which labels or types."""
import pytest

import _tarnwick as tw

SCHEMA = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "DIRECTED": ("Person", "Movie", ["year"]),
     "KNOWS": ("Person", "Person", ["since"])},
)
MATCH = "MATCH (a:Person)-[r:KNOWS]->(b:Person) "


@pytest.fixture(scope="module")
def v():
    return tw.Tarnwick(tw.Schema(*SCHEMA))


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
]


@pytest.mark.parametrize("form", ["distinct", "grouping"])
@pytest.mark.parametrize("items,tail,codes", KEY_THROUGH_ITEM_CASES)
def test_with_keys_through_an_item_are_checked_as_after_a_plain_with(v, form, items, tail,
                                                                    codes):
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
])
def test_with_keys_through_a_hidden_variable_are_not_checked(v, form, items, tail):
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
def test_with_fixed_query_corrects_a_key_at_every_site(v, query, fixed):
    r = v.validate(MATCH + query)
    assert len(r.diagnostics) == 2
    assert r.fixed_query == MATCH + fixed
    assert v.validate(r.fixed_query).is_valid
