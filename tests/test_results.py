"""ValidationResult and ValidationDiagnostic: attributes, to_dict, to_json and reprs of each
shape of result."""
import gc
import json
import pathlib
import re
import unicodedata

import pytest

import _tarnwick as tw

RESULT_KEYS = ["is_valid", "errors", "syntax_errors", "semantic_errors", "warnings",
               "fixed_query", "diagnostics"]
DIAGNOSTIC_KEYS = ["code", "code_name", "severity", "message", "suggestion_original",
                   "suggestion_replacement", "suggestion_description", "position_line",
                   "position_col"]


def quoted(texts):
    """Reference for the quoted list form of the reprs."""
    named = {"\\": "\\\\", '"': '\\"', "\t": "\\t", "\r": "\\r", "\n": "\\n", "\0": "\\0"}

    def one(ch):
        if ch in named:
            return named[ch]
        if ch.isprintable() and unicodedata.category(ch) not in ("Mn", "Me"):
            return ch
        return "\\u{%x}" % ord(ch)

    return "[" + ", ".join('"' + "".join(one(c) for c in t) + '"' for t in texts) + "]"


def json_keys(text):
    """Key order of every object in a JSON text, outermost first."""
    orders = []
    json.loads(text, object_pairs_hook=lambda pairs: orders.append([k for k, _ in pairs]))
    return orders


def test_valid_result(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (p:Person) RETURN p.name")
    assert r.is_valid is True and bool(r) is True and len(r) == 0
    assert (r.errors, r.syntax_errors, r.semantic_errors, r.warnings) == ([], [], [], [])
    assert r.fixed_query is None and r.diagnostics == []
    assert repr(r) == "ValidationResult(is_valid=true, errors=[])"
    assert r.to_json() == ('{"diagnostics":[],"errors":[],"fixed_query":null,"is_valid":true,'
                           '"semantic_errors":[],"syntax_errors":[],"warnings":[]}')
    d = r.to_dict()
    assert list(d) == RESULT_KEYS
    assert d == {"is_valid": True, "errors": [], "syntax_errors": [], "semantic_errors": [],
                 "warnings": [], "fixed_query": None, "diagnostics": []}


LABEL_ERROR = "Unknown node label: :Persn, did you mean :Person?"


def test_error_with_suggestion(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (p:Persn) RETURN p")
    assert r.is_valid is False and bool(r) is False and len(r) == 1
    assert r.errors == r.semantic_errors == [LABEL_ERROR]
    assert r.syntax_errors == [] and r.warnings == []
    assert r.fixed_query == "MATCH (p:Person) RETURN p"
    assert repr(r) == 'ValidationResult(is_valid=false, errors=["%s"])' % LABEL_ERROR

    (d,) = r.diagnostics
    assert (d.code, d.code_name, d.severity, d.message) == (
        "E201", "UnknownNodeLabel", "error", LABEL_ERROR)
    assert (d.suggestion_original, d.suggestion_replacement, d.suggestion_description) == (
        ":Persn", ":Person", "Replace :Persn with :Person")
    assert d.position_line is None and d.position_col is None
    assert repr(d) == ("ValidationDiagnostic(code='E201', severity='error', message='%s', "
                       "suggestion=':Person')" % LABEL_ERROR)
    assert list(d.to_dict()) == DIAGNOSTIC_KEYS
    assert d.to_dict() == {
        "code": "E201", "code_name": "UnknownNodeLabel", "severity": "error",
        "message": LABEL_ERROR, "suggestion_original": ":Persn",
        "suggestion_replacement": ":Person",
        "suggestion_description": "Replace :Persn with :Person",
        "position_line": None, "position_col": None}

    assert r.to_json() == (
        '{"diagnostics":[{"code":"E201","code_name":"UnknownNodeLabel","message":"%s",'
        '"severity":"error","suggestion_description":"Replace :Persn with :Person",'
        '"suggestion_original":":Persn","suggestion_replacement":":Person"}],'
        '"errors":["%s"],"fixed_query":"MATCH (p:Person) RETURN p","is_valid":false,'
        '"semantic_errors":["%s"],"syntax_errors":[],"warnings":[]}'
        % (LABEL_ERROR, LABEL_ERROR, LABEL_ERROR))


def test_parse_failure(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (n")
    assert r.is_valid is False and len(r) == 1
    (message,) = r.errors
    assert r.syntax_errors == [message] and r.semantic_errors == [] and r.warnings == []
    assert "\n" in message and r.fixed_query is None
    (d,) = r.diagnostics
    assert (d.code, d.code_name, d.severity, d.message) == ("E101", "ParseError", "error",
                                                             message)
    assert d.position_line == 1 and isinstance(d.position_col, int) and d.position_col >= 1
    assert d.suggestion_original is d.suggestion_replacement is d.suggestion_description is None
    assert repr(d) == "ValidationDiagnostic(code='E101', severity='error', message='%s')" % message

    shown = repr(r)
    assert "\n" not in shown and "\\n" in shown
    assert shown == "ValidationResult(is_valid=false, errors=%s)" % quoted([message])

    diagnostic_keys = json_keys(r.to_json())[0]
    assert diagnostic_keys == ["code", "code_name", "message", "position_col", "position_line",
                               "severity"]
    loaded = json.loads(r.to_json())["diagnostics"][0]
    assert (loaded["position_line"], loaded["position_col"]) == (d.position_line, d.position_col)


def test_warning_only_result(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (n) RETURN n")
    assert r.is_valid is True and bool(r) is True and len(r) == 0
    assert r.errors == [] and r.warnings and r.fixed_query is None
    assert [d.severity for d in r.diagnostics] == ["warning"] * len(r.warnings)
    assert [d.message for d in r.diagnostics] == r.warnings
    assert r.diagnostics[0].code == "W201"
    assert r.diagnostics[0].code_name == "UnlabeledFullScan"
    assert repr(r) == "ValidationResult(is_valid=true, errors=[])"


def test_quote_and_backslash_are_escaped_in_json_and_result_repr_only(
        movies_with_dates_validator):
    r = movies_with_dates_validator.validate('MATCH (n:`A"B\\C`) RETURN n')
    (message,) = r.errors
    assert message == 'Unknown node label: :`A"B\\C`'
    assert '\\"' in r.to_json() and "\\\\" in r.to_json()
    assert json.loads(r.to_json())["errors"] == [message]
    assert repr(r) == (
        'ValidationResult(is_valid=false, errors=["Unknown node label: :`A\\"B\\\\C`"])')
    assert repr(r.diagnostics[0]) == (
        "ValidationDiagnostic(code='E201', severity='error', message='%s')" % message)


# Characters a label may carry into a message, and how the repr and JSON write them.
ESCAPES = [
    ("\x1b", "\\u{1b}", "\\u001b"),
    ("\x7f", "\\u{7f}", "\x7f"),
    ("\t", "\\t", "\\t"),
    ("\r", "\\r", "\\r"),
    ("\x0c", "\\u{c}", "\\f"),
    ("\x08", "\\u{8}", "\\b"),
    ("'", "'", "'"),
    ("/", "/", "/"),
    ("\u00e9", "\u00e9", "\u00e9"),
    ("\u0301", "\\u{301}", "\u0301"),
    ("\u200b", "\\u{200b}", "\u200b"),
    ("\ue000", "\\u{e000}", "\ue000"),
    ("\u2028", "\\u{2028}", "\u2028"),
    ("\U0001f600", "\U0001f600", "\U0001f600"),
    ("\u3000", "\\u{3000}", "\u3000"),
]


@pytest.mark.parametrize("char, in_repr, in_json", ESCAPES, ids=[hex(ord(e[0])) for e in ESCAPES])
def test_escapes_of_unusual_characters(movies_with_dates_validator, char, in_repr, in_json):
    r = movies_with_dates_validator.validate("MATCH (n:`x%sy`) RETURN n" % char)
    (message,) = r.errors
    assert message == "Unknown node label: :`x%sy`" % char
    assert repr(r) == 'ValidationResult(is_valid=false, errors=["Unknown node label: :`x%sy`"])' \
        % in_repr
    assert repr(r) == "ValidationResult(is_valid=false, errors=%s)" % quoted([message])
    assert ('"Unknown node label: :`x%sy`"' % in_json) in r.to_json()
    assert json.loads(r.to_json())["errors"] == [message]


def test_several_diagnostics_keep_their_order(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (n), (p:Persn) RETURN p.nme, q")
    # written out: comparing the outputs with each other passes a reversed order too
    assert [d.code for d in r.diagnostics] == ["E201", "W101", "W201", "E501"]
    assert r.errors == [LABEL_ERROR, "Variable 'q' is not bound in this scope"]
    assert [w.split(" ")[:3] for w in r.warnings] == [["MATCH", "pattern", "contains"],
                                                       ["MATCH", "contains", "an"]]
    assert r.errors == [d.message for d in r.diagnostics if d.severity == "error"]
    assert r.warnings == [d.message for d in r.diagnostics if d.severity == "warning"]
    assert len(r) == len(r.errors) >= 2
    assert repr(r) == "ValidationResult(is_valid=false, errors=%s)" % quoted(r.errors)
    assert [x.to_dict() for x in r.diagnostics] == r.to_dict()["diagnostics"]


# Every code in ordinal order: (code, code_name, severity), and a query against the usual
# schema that raises it.
CODES = [
    ("E101", "ParseError", "error", "MATCH (n"),
    ("E201", "UnknownNodeLabel", "error", "MATCH (n:Persn) RETURN n"),
    ("E202", "UnknownNodeLabelInSet", "error", "MATCH (n:Person) SET n:Persn"),
    ("E203", "UnknownNodeLabelInRemove", "error", "MATCH (n:Person) REMOVE n:Persn"),
    ("E211", "UnknownRelType", "error", "MATCH (a:Person)-[:ACTD_IN]->(m:Movie) RETURN a"),
    ("E301", "UnknownNodeProperty", "error", "MATCH (n:Person {nme: 'x'}) RETURN n"),
    ("E302", "UnknownRelProperty", "error",
     "MATCH (a:Person)-[r:ACTED_IN {rol: 'x'}]->(m:Movie) RETURN r"),
    ("E303", "UnknownNodePropertyOnVar", "error", "MATCH (n:Person) RETURN n.nme"),
    ("E304", "UnknownRelPropertyOnVar", "error",
     "MATCH (a:Person)-[r:KNOWS]->(b:Person) RETURN r.snce"),
    ("E401", "WrongEndpointLabel", "error", "MATCH (a:Person)-[:ACTED_IN]->(b:Person) RETURN a"),
    ("E501", "UnboundVariable", "error", "RETURN x"),
    ("E502", "DuplicateProjectionName", "error", "RETURN 1 AS x, 2 AS x"),
    ("E601", "AggregateStringArg", "error", "RETURN sum('5')"),
    ("E602", "AggregateInForbiddenContext", "error",
     "MATCH (n:Person) WHERE count(n) > 1 RETURN n"),
    ("E611", "PaginationTypeString", "error", "MATCH (n:Person) RETURN n SKIP '1'"),
    ("E612", "PaginationTypeBool", "error", "MATCH (n:Person) RETURN n SKIP true"),
    ("E613", "PaginationTypeNull", "error", "MATCH (n:Person) RETURN n LIMIT null"),
    ("E614", "PaginationTypeFloat", "error", "MATCH (n:Person) RETURN n LIMIT 1.5"),
    ("E603", "WrongArity", "error", "RETURN toLower()"),
    ("W101", "CartesianProduct", "warning", "MATCH (a:Person), (b:Movie) RETURN a, b"),
    ("W103", "UnknownFunction", "warning", "RETURN myFunc(1)"),
    ("W104", "DistinctOnNonAggregate", "warning",
     "MATCH (n:Person) RETURN toUpper(DISTINCT n.name)"),
    ("W201", "UnlabeledFullScan", "warning", "MATCH (n) RETURN n"),
    ("W202", "UnboundedVarLength", "warning", "MATCH (a:Person)-[:KNOWS*]->(b:Person) RETURN b"),
]
CODE_TRIPLES = [row[:3] for row in CODES]


@pytest.mark.parametrize("code, name, severity, query", CODES, ids=[row[0] for row in CODES])
def test_each_code_has_its_name_and_severity(movies_with_dates_validator, code, name, severity,
                                             query):
    r = movies_with_dates_validator.validate(query)
    triples = [(d.code, d.code_name, d.severity) for d in r.diagnostics]
    assert (code, name, severity) in triples
    # whatever else the query raises is a row of the table too
    assert [t for t in triples if t not in CODE_TRIPLES] == []
    assert [(x["code"], x["code_name"], x["severity"]) for x in r.to_dict()["diagnostics"]] == triples


def engine_codes():
    """The engine's code list, read from its source (the module lists no codes)."""
    source = pathlib.Path(__file__).resolve().parent.parent / "src/validator/diagnostics.h"
    listed = re.search(r"#define TARNWICK_DIAGNOSTIC_CODES\(X\)((?:.*\\\n)*.*)", source.read_text())
    assert listed, f"no code list in {source}"
    rows = re.findall(r'X\("(\w+)", (\w+), (\w+)\)', listed.group(1))
    return [(code, name, severity.lower()) for code, name, severity in rows]


def test_the_code_table_is_the_engines_list():
    # Every code once, in the engine's order: a code added there fails here until it has a row.
    assert CODE_TRIPLES == engine_codes()


@pytest.mark.parametrize("query", ["MATCH (p:Person) RETURN p.name", "MATCH (p:Persn) RETURN p",
                                   "MATCH (n", "MATCH (n) RETURN n",
                                   "MATCH (p:Person) WHERE p.nam = 1 RETURN p"])
def test_dict_and_json_agree(movies_with_dates_validator, query):
    r = movies_with_dates_validator.validate(query)
    d = r.to_dict()
    assert d["diagnostics"] == [x.to_dict() for x in r.diagnostics]
    loaded = json.loads(r.to_json())
    for diagnostic in d["diagnostics"]:
        for key in [k for k, value in diagnostic.items() if value is None]:
            del diagnostic[key]
    assert loaded == d
    for keys in json_keys(r.to_json()):
        assert keys == sorted(keys)
    assert "\n" not in r.to_json()


def test_attributes_build_new_values_every_time(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (p:Persn) RETURN p")
    r.errors.append("x")
    r.to_dict()["errors"].append("x")
    assert r.errors == [LABEL_ERROR]
    assert r.errors is not r.errors
    assert r.diagnostics[0] is not r.diagnostics[0]
    d = r.diagnostics[0]
    assert d.message is not d.message and d.to_dict() is not d.to_dict()
    assert r.to_dict() is not r.to_dict()


def test_diagnostics_outlive_their_result(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (p:Persn) RETURN p")
    d = r.diagnostics[0]
    del r
    gc.collect()
    assert d.suggestion_replacement == ":Person"


def test_classes_cannot_be_made_or_changed_from_python(movies_with_dates_validator):
    r = movies_with_dates_validator.validate("MATCH (p:Persn) RETURN p")
    d = r.diagnostics[0]
    for cls in (tw.ValidationResult, tw.ValidationDiagnostic):
        with pytest.raises(TypeError):
            cls()
        with pytest.raises(TypeError):
            type("X", (cls,), {})
        assert cls.__doc__ is None and cls.__module__ == "builtins"
    for obj, name in [(r, "is_valid"), (r, "errors"), (r, "fixed_query"), (d, "code"),
                      (d, "position_line")]:
        with pytest.raises(AttributeError):
            setattr(obj, name, None)
    with pytest.raises(AttributeError):
        r.extra = 1
    with pytest.raises(TypeError):
        r.to_dict(1)
    with pytest.raises(TypeError):
        r.to_json(indent=2)
    with pytest.raises(TypeError):
        d.to_dict(1)
    assert not hasattr(d, "to_json")


def test_docstrings_and_signatures():
    R, D = tw.ValidationResult, tw.ValidationDiagnostic
    assert R.to_dict.__text_signature__ == "($self)"
    assert R.to_json.__text_signature__ == "($self)"
    assert D.to_dict.__text_signature__ == "($self)"
    assert "dict" in R.to_dict.__doc__ and "JSON" in R.to_json.__doc__
    assert "syntax" in R.errors.__doc__ and "semantic" in R.errors.__doc__
    assert "warning" in R.warnings.__doc__.lower()
    assert "None" in R.fixed_query.__doc__
    assert "E201" in D.code.__doc__ and "UnknownNodeLabel" in D.code_name.__doc__
    assert "error" in D.severity.__doc__ and "warning" in D.severity.__doc__
    assert "None" in D.suggestion_original.__doc__ and "1-based" in D.position_col.__doc__


def test_no_references_leak(movies_with_dates):
    import sys
    import tracemalloc

    s = movies_with_dates
    queries = ["MATCH (p:Persn) RETURN p", "MATCH (n", "MATCH (n) RETURN n.x"]
    counts = (sys.getrefcount(s), sys.getrefcount(queries), sys.getrefcount(queries[0]))
    v = tw.Tarnwick(s)

    def exercise():
        for r in v.validate_batch(queries) + [v.validate(q) for q in queries]:
            r.errors, r.warnings, r.syntax_errors, r.semantic_errors, r.fixed_query
            r.to_dict(), r.to_json(), repr(r), bool(r), len(r)
            for d in r.diagnostics:
                d.code, d.code_name, d.severity, d.message, d.position_line, d.position_col
                d.suggestion_original, d.suggestion_replacement, d.suggestion_description
                d.to_dict(), repr(d)
        v.schema, repr(v), repr(tw.parse_query(queries[0])), tw.parse_query(queries[1]).errors

    exercise()
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        for _ in range(300):
            exercise()
        grown = tracemalloc.get_traced_memory()[0] - before
    finally:
        tracemalloc.stop()
    assert grown < 64 * 1024, grown
    assert (sys.getrefcount(s), sys.getrefcount(queries), sys.getrefcount(queries[0])) == counts
