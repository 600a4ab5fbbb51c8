"""Nesting on every entry and every stack size.

Each nesting form counts one level a nesting: 100 pass and 101 are a syntax error. On a
thread with a small stack, deep text gives a result or the orderly "nests too deeply" error
through validate, validate_batch and parse_query, never a crash.
"""
import threading

import pytest

import _tarnwick
from child_process import run_child
from test_hardening import UNDER_ASAN

LEVEL_STOP = "query nests too deeply (more than 100 levels)"
STACK_STOP = "query nests too deeply for this thread's stack"

# name: (prefix, open, middle, close, suffix)
FORMS = {
    "parentheses": ("RETURN ", "(", "1", ")", ""),
    "lists": ("RETURN ", "[", "1", "]", ""),
    "maps": ("RETURN ", "{a: ", "1", "}", ""),
    "function calls": ("RETURN ", "f(1, ", "1", ")", ""),
    "subscripts": ("RETURN ", "x[", "0", "]", ""),
    "CASE": ("RETURN ", "CASE WHEN true THEN ", "1", " END", ""),
    "list comprehensions": ("RETURN ", "[x IN ", "xs", " | x]", ""),
    "pattern comprehensions": ("RETURN ", "[(a)-->(b) | ", "1", "]", ""),
    "pattern comprehensions in node maps": ("RETURN ", "[(a)-->(b {p: ", "1", "}) | b]", ""),
    "quantifiers": ("RETURN ", "all(x IN xs WHERE ", "true", ")", ""),
    "reduce": ("RETURN ", "reduce(s = 0, x IN ", "xs", " | s)", ""),
    "EXISTS": ("MATCH (n) WHERE ", "EXISTS { (n {a: ", "1", "}) }", " RETURN n"),
    "COUNT": ("RETURN ", "COUNT { RETURN ", "1", " }", ""),
    # a node's map is no level, so each level costs a whole subquery's frames
    "COUNT in node maps": ("RETURN ", "COUNT { MATCH (n {a: ", "1", "}) RETURN n }", ""),
    "COLLECT": ("RETURN ", "COLLECT { RETURN ", "1", " }", ""),
    "CALL": ("", "CALL { ", "RETURN 1", " }", ""),
    "FOREACH": ("", "FOREACH (x IN xs | ", "CREATE (n)", ")", ""),
    "MERGE maps": ("MERGE (n {a: ", "[(b {p: ", "1", "})-->() | 1]", "})"),
}


def nested(form, levels):
    prefix, opening, middle, closing, suffix = FORMS[form]
    return prefix + opening * levels + middle + closing * levels + suffix


def stopped(message):
    return message.endswith(LEVEL_STOP) or message.endswith(STACK_STOP)


@pytest.mark.parametrize("form", FORMS)
def test_hundred_levels_pass_and_the_next_is_a_syntax_error(form, movies_with_dates_validator):
    v = movies_with_dates_validator
    assert not v.validate(nested(form, 100)).syntax_errors
    assert _tarnwick.parse_query(nested(form, 100)).is_valid
    result = v.validate(nested(form, 101))
    assert [d.code for d in result.diagnostics] == ["E101"]
    assert result.syntax_errors[0].endswith(LEVEL_STOP)
    prefix, opening = FORMS[form][:2]
    assert result.diagnostics[0].position_col == len(prefix) + 100 * len(opening) + 1 + (
        1 if form == "subscripts" else 0)
    info = _tarnwick.parse_query(nested(form, 101))
    assert not info.is_valid and info.errors[0].endswith(LEVEL_STOP)


def on_thread(stack_kib, body):
    """Runs body on a new Python thread whose stack is stack_kib KiB; returns its result."""
    out = []
    old = threading.stack_size(stack_kib * 1024)
    try:
        thread = threading.Thread(target=lambda: out.append(body()))
        thread.start()
        thread.join()
    finally:
        threading.stack_size(old)
    assert out, "the thread did not finish"
    return out[0]


LEVELS = (100, 101, 1000)


@pytest.mark.parametrize("stack_kib", [64, 128, 256])
def test_small_stacks_give_a_result_or_the_orderly_error(stack_kib, movies_with_dates_validator):
    v = movies_with_dates_validator
    queries = [(levels, nested(form, levels)) for form in FORMS for levels in LEVELS]

    def run():
        seen = []
        for levels, query in queries:
            result = v.validate(query)
            info = _tarnwick.parse_query(query)
            seen.append((levels, list(result.syntax_errors), info.is_valid, list(info.errors)))
        return seen

    for levels, syntax_errors, info_valid, info_errors in on_thread(stack_kib, run):
        assert all(stopped(m) for m in syntax_errors), syntax_errors
        assert info_valid or stopped(info_errors[0]), info_errors
        if levels > 100:
            assert syntax_errors and not info_valid


def test_half_a_mebibyte_holds_a_hundred_levels_of_every_form(movies_with_dates_validator):
    if UNDER_ASAN:
        pytest.skip("instrumented frames are larger")
    v = movies_with_dates_validator

    def run():
        seen = []
        for form in FORMS:
            result = v.validate(nested(form, 100))
            stops = [m for m in result.errors if stopped(m)]
            seen.append((form, result.syntax_errors + stops,
                         _tarnwick.parse_query(nested(form, 100)).errors))
        return seen

    for form, syntax_errors, info_errors in on_thread(512, run):
        assert not syntax_errors and not info_errors, form


def test_a_shallow_query_still_passes_on_a_small_stack(movies_with_dates_validator):
    # Instrumented frames are larger and the margin kept in hand with them.
    v = movies_with_dates_validator
    stack_kib = 384 if UNDER_ASAN else 128
    result = on_thread(stack_kib, lambda: v.validate("MATCH (p:Person) RETURN p.name"))
    assert result.is_valid, result.errors


def test_a_batch_from_a_small_stack_runs_on_the_pool_stacks(movies_with_dates_validator):
    # The pool threads have large stacks, so a small-stack caller changes nothing.
    v = movies_with_dates_validator
    cases = [(levels, nested(form, levels)) for form in FORMS for levels in LEVELS]
    results = on_thread(64, lambda: v.validate_batch([query for _, query in cases]))
    for (levels, _), result in zip(cases, results):
        if levels <= 100:
            assert not result.syntax_errors, result.syntax_errors
        else:
            assert result.syntax_errors[0].endswith(LEVEL_STOP)


def test_main_thread_with_an_unlimited_stack_rlimit():
    # The main thread's bounds come from the rlimit; "unlimited" must still give sane ones.
    code = ("import _tarnwick as t; v = t.Tarnwick(t.Schema({}, {}));"
            "print(bool(v.validate('RETURN ' + '(' * 100 + '1' + ')' * 100).syntax_errors),"
            " v.validate('RETURN ' + '(' * 1000 + '1' + ')' * 1000).syntax_errors[0]"
            f".endswith({LEVEL_STOP!r}))")
    done = run_child("-c", code, unlimited_stack=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["False", "True"]
