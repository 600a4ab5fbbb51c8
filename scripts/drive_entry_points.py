"""Calls every public entry point of _tarnwick once or a few times, valid and
failing, for memory checkers that run one short script (scripts/ci-valgrind.sh)."""
import _tarnwick as t
s = t.Schema({"Person": ["name", "age"], "Movie": ["title"]}, {"ACTED_IN": ("Person", "Movie", ["role"]), "OWNS": ("Person", "Robot", [])})
s2 = t.Schema.from_json(s.to_json()); s3 = t.Schema.from_dict(s.to_dict()); s.merge(s2)
for f in (s.node_labels, s.rel_types, s.to_prompt, s.to_markdown, s.to_cypher_context, s.to_json, s.to_dict): f()
s.has_node_label("Person"); s.has_rel_type("X"); s.node_properties("Person"); s.rel_properties("ACTED_IN"); s.rel_endpoints("OWNS"); repr(s)
for bad in ('{"nodes":', '[1,2]', '{"nodes":{},"relationships":{"T":["a","b",[],1]}}', '\x00'):
    try: t.Schema.from_json(bad)
    except ValueError: pass
v = t.Tarnwick(s)
qs = ["MATCH (p:Person)-[r:ACTED_IN]->(m:Movie) WHERE p.age > 3 RETURN p.name, m.title ORDER BY p.name SKIP 1 LIMIT 2",
      "MATCH (p:Persn {nme: 'x'}) RETURN p.titel", "MATCH (m:Movie)-[:ACTED_IN]->(p:Person) RETURN m",
      "MATCH (a), (b) RETURN a, b LIMIT 'x'", "MATCH (n RETURN n", "", "RETURN " + "(" * 200 + "1" + ")" * 200,
      "MATCH (p:Person) RETURN p.näme // ünïcode", "UNWIND [1,2] AS x WITH x, count(*) AS c RETURN DISTINCT x, c, sum('a')",
      "MATCH (a)-[:KNOWS*]->(b) CREATE (c:Robot {serial: 1}) SET a.x = 1 REMOVE b:Foo DELETE a",
      "CALL { MATCH (p:Person) RETURN p } RETURN p, COUNT { MATCH (q) } AS k, [x IN [1] WHERE x > 0 | x]",
      "MERGE (p:Person {name: 'a'}) ON CREATE SET p.age = 1 ON MATCH SET p.agee = 2 RETURN p UNION ALL MATCH (m:Movi) RETURN m AS p"]
for r in v.validate_batch(qs) + [v.validate(q) for q in qs]:
    r.to_json(); r.to_dict(); repr(r); bool(r); len(r); r.fixed_query; r.errors; r.warnings
    for d in r.diagnostics: d.to_dict(); repr(d)
for q in qs:
    i = t.parse_query(q); repr(i); i.labels_used; i.properties_used; i.errors
g = t.CypherGenerator(s, seed=3)
for ty in t.CypherGenerator.supported_types(): v.validate(g.generate(ty)); g.generate_batch(ty, 3)
repr(g); t.CypherGenerator(s)
for bad in (lambda: v.validate(1), lambda: v.validate_batch("x"), lambda: t.parse_query(None),
            lambda: g.generate("nope"), lambda: g.generate_batch("create", 2**62),
            lambda: t.Schema({"A": "x"}, {}), lambda: t.Schema.from_dict({})):
    try:
        bad()
    except (TypeError, ValueError, KeyError, MemoryError):
        pass
print("done")
