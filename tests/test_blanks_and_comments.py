"""Blanks and comments: read alike wherever a keyword follows them, and never inside a dotted
function or procedure name."""
import pytest


GAPS = ["\n", "\r\n", "\r", " // c\n", " // c\r\n", " // c\r", " /* c */ "]

# "@" is the gap before a keyword or sign that changes the findings.
KEYWORD_GAPS = [
    ("MATCH (a:Person) WITH@DISTINCT a.name AS x ORDER BY a.age RETURN x", ["E501"]),
    ("MATCH (a:Person) RETURN toUpper(@DISTINCT a.name)", ["W104"]),
    ("MATCH (a:Person)-[:KNOWS*2@..]->(b:Person) RETURN b", ["W202"]),
]


@pytest.mark.parametrize("gap", GAPS, ids=repr)
@pytest.mark.parametrize("query, codes", KEYWORD_GAPS)
def test_a_keyword_after_any_gap_counts(small_validator, query, codes, gap):
    found = small_validator.validate(query.replace("@", gap))
    assert [d.code for d in found.diagnostics] == codes


NAME_GAPS = [" ", "\n", "/*c*/"]

# (written with "@" in one gap of a dotted name, as written with nothing there)
DOTTED_NAMES = [
    ("RETURN a.@b(1)", "RETURN a.b(1)"),
    ("RETURN a@.b(1)", "RETURN a.b(1)"),
    ("RETURN datetime.@truncate('year', datetime())",
     "RETURN datetime.truncate('year', datetime())"),
    ("RETURN a.b.@c(1)", "RETURN a.b.c(1)"),
    ("RETURN a.@b.c(1)", "RETURN a.b.c(1)"),
    ("CALL a.b@.c(1)", "CALL a.b.c(1)"),
    ("CALL a.@b.c(1)", "CALL a.b.c(1)"),
    ("CALL a@.b(1)", "CALL a.b(1)"),
]


@pytest.mark.parametrize("gap", NAME_GAPS, ids=repr)
@pytest.mark.parametrize("query, joined", DOTTED_NAMES)
def test_nothing_may_stand_inside_a_dotted_name(small_validator, query, joined, gap):
    assert small_validator.validate(joined).is_valid
    written = small_validator.validate(query.replace("@", gap))
    assert [d.code for d in written.diagnostics] == ["E101"]


@pytest.mark.parametrize("query",
                         ["RETURN a.b.c (1)", "CALL a.b.c (1)", "MATCH (a) RETURN a. name"])
def test_blanks_around_a_name_stay_allowed(small_validator, query):
    assert small_validator.validate(query).is_valid
