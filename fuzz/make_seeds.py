"""Writes the seed corpora of the fuzz harnesses.

    python3 fuzz/make_seeds.py OUT_DIR

OUT_DIR/queries gets the query texts found in the test suites plus hostile
ones (deep nesting, very long, comment-heavy, NUL bytes, non-ASCII) and near
misses of the fuzz schema's odd names;
OUT_DIR/json gets the JSON seeds under fuzz/corpus plus hostile documents;
OUT_DIR/generator the same documents behind an eight-byte seed. Inputs saved
under fuzz/regressions (queries/, json/) join their corpus.
"""
import ast
import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
KEYWORD = re.compile(rb"\b(MATCH|RETURN|CREATE|MERGE|UNWIND|WITH|CALL|DELETE|FOREACH)\b", re.I)
CPP_STRING = re.compile(rb'"((?:[^"\\\n]|\\.)*)"')


def python_strings(path):
    try:
        tree = ast.parse(path.read_text(encoding="utf-8"))
    except (SyntaxError, UnicodeDecodeError):
        return
    for node in ast.walk(tree):
        if isinstance(node, ast.Constant) and isinstance(node.value, str):
            yield node.value.encode("utf-8", "surrogatepass")


def cpp_strings(path):
    for m in CPP_STRING.finditer(path.read_bytes()):
        try:
            yield m.group(1).decode("unicode_escape").encode("latin-1")
        except (UnicodeDecodeError, UnicodeEncodeError):
            yield m.group(1)


def test_queries():
    found = []
    for path in sorted((ROOT / "tests").rglob("*.py")):
        found += [s for s in python_strings(path) if KEYWORD.search(s)]
    for path in sorted((ROOT / "tests" / "cpp").rglob("*.cpp")):
        found += [s for s in cpp_strings(path) if KEYWORD.search(s)]
    return found


def hostile_queries():
    deep = 150
    return [
        b"RETURN " + b"(" * deep + b"1" + b")" * deep,
        b"RETURN " + b"[" * deep + b"]" * deep,
        b"RETURN " + b"{a: " * deep + b"1" + b"}" * deep,
        b"MATCH (n) WHERE " + b"NOT " * 400 + b"n.x RETURN n",
        b"RETURN " + b"1 + " * 5000 + b"1",
        b"MATCH " + b"(a)-[:KNOWS]->" * 2000 + b"(b) RETURN b",
        b"RETURN " + b"x." * 3000 + b"y",
        b"RETURN '" + b"a" * 100000 + b"'",
        b"/* " * 50 + b"*/ MATCH (n) // c\n/* x */ RETURN /**/ n // end",
        b"// " * 1000 + b"\nRETURN 1",
        b"MATCH (n:Person) RETURN n\x00.name",
        b"\x00\x00\x00",
        b"RETURN '\x00' AS z",
        "MATCH (p:Persön {näme: 'Zoë'}) RETURN p.näme // ünïcödé".encode(),
        "RETURN '\u202e\ufeff\U0001f600' AS `é`".encode(),
        b"RETURN '\xff\xfe\xc0\x80'",
        b"MATCH (n)\r\n WHERE n.x = 1\r\nRETURN n",
        b"CALL { CALL { CALL { RETURN 1 AS x } RETURN x } RETURN x } RETURN x",
        b"MATCH (a) RETURN [x IN range(0, 10) WHERE x > 1 | reduce(s = 0, y IN [x] | s + y)]",
        b"RETURN CASE WHEN 1 THEN 2 ELSE " * 60 + b"0" + b" END" * 60,
    ]


def odd_name_queries():
    # Near misses of the fuzz schema's names that a query cannot write bare,
    # and of those it spells with backticks, so that corrections meet them.
    return [
        b"MATCH (p:Person)-[:LIKES_BEST]->(f:`Film Noi`) WHERE f.`firs name` = 1 "
        b"RETURN p.nicknam",
        b"MATCH (m:Movie)-[:CONTAIN {in_stock: 1}]->(x:Matc {ordr: 1}) "
        b"SET m.ordr = 1, x:FilmNoir RETURN m.ende",
    ]


def hostile_json():
    return [
        b"[" * 5000 + b"]" * 5000,
        b'{"nodes":' * 2000,
        b'{"nodes": {"A": ["' + b"x" * 100000 + b'"]}, "relationships": {}}',
        b'{"nodes": {"A\\u0000": []}, "relationships": {"T": ["A", "B", ["\\ud83d\\ude00"]]}}',
        b'{"nodes": {"\xc3\xa9": ["\xff"]}, "relationships": {}}',
        b'{"nodes": {}, "relationships": {"T": ["A", "B", [], 4]}}',
        b'[{}, {}]',
        b'{"nodes": {"A": ["a", "a"]}, "relationships": {}, "nodes": {}}',
        b"\x00{}",
    ]


def write(directory, items):
    directory.mkdir(parents=True, exist_ok=True)
    for item in dict.fromkeys(items):
        (directory / hashlib.sha1(item).hexdigest()).write_bytes(item)


def regressions(kind):
    return [p.read_bytes() for p in sorted((ROOT / "fuzz" / "regressions" / kind).glob("*"))]


def main():
    out = pathlib.Path(sys.argv[1])
    queries = test_queries() + hostile_queries() + odd_name_queries() + regressions("queries")
    write(out / "queries", queries)
    json_seeds = [p.read_bytes() for p in sorted((ROOT / "fuzz" / "corpus").glob("*.json"))]
    json_seeds += hostile_json() + regressions("json")
    write(out / "json", json_seeds)
    seeds = [(7).to_bytes(8, "little"), (2**64 - 1).to_bytes(8, "little")]
    write(out / "generator", [seed + doc for seed in seeds for doc in json_seeds])


if __name__ == "__main__":
    main()
