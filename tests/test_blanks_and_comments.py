"""Blanks and comments: read alike wherever a keyword follows them."""
import pytest

import _tarnwick as tw

SCHEMA = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "KNOWS": ("Person", "Person", [])},
)


@pytest.fixture(scope="module")
def v():
    return tw.Tarnwick(tw.Schema(*SCHEMA))


GAPS = ["\n", "\r\n", "\r", " // c\n", " // c\r\n", " // c\r", " /* c */ "]

# "@" is the gap before a keyword or sign that changes the findings.
KEYWORD_GAPS = [
    ("MATCH (a:Person) WITH@DISTINCT a.name AS x ORDER BY a.age RETURN x", ["E501"]),
    ("MATCH (a:Person) RETURN toUpper(@DISTINCT a.name)", ["W104"]),
    ("MATCH (a:Person)-[:KNOWS*2@..]->(b:Person) RETURN b", ["W202"]),
]


@pytest.mark.parametrize("gap", GAPS, ids=repr)
@pytest.mark.parametrize("query, codes", KEYWORD_GAPS)
def test_a_keyword_after_any_gap_counts(v, query, codes, gap):
    assert [d.code for d in v.validate(query.replace("@", gap)).diagnostics] == codes
