"""Check Cypher queries against a small graph schema: coded errors with
suggestions and a corrected query, a syntax error, a warning, a parallel
batch, the names parse_query reads in a query, and generated queries checked
again."""

import os
import textwrap
import time

from _tarnwick import CypherGenerator, Schema, Tarnwick, parse_query

schema = Schema(
    nodes={"Person": ["name", "born"], "Movie": ["title", "released"]},
    relationships={
        "ACTED_IN": ("Person", "Movie", ["roles"]),
        "DIRECTED": ("Person", "Movie", []),
    },
)
validator = Tarnwick(schema)


def show(heading, query):
    result = validator.validate(query)
    print(f"== {heading}")
    print(textwrap.indent(query, "   "))
    print("   valid" if result.is_valid else "   not valid")
    for d in result.diagnostics:
        where = f" at line {d.position_line}, column {d.position_col}" if d.position_line else ""
        print(f"   {d.code} {d.code_name} ({d.severity}){where}:")
        print(textwrap.indent(d.message, "     "))
        if d.suggestion_description is not None:
            print(f"     suggestion: {d.suggestion_description}")
    if result.fixed_query is not None:
        print(f"   corrected: {result.fixed_query}")
    print()


print("== the schema")
print(textwrap.indent(schema.to_cypher_context().rstrip(), "   "))
print()
show("a valid query", "MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name, m.title")
show("a misspelt label", "MATCH (p:Persn) WHERE p.born > 1960 RETURN p.name")
show("endpoints the other way round", "MATCH (m:Movie)-[:ACTED_IN]->(p:Person) RETURN p.name")
show("a syntax error", "MATCH (p:Person RETURN p.name")
show("a warning", "MATCH (n) RETURN n LIMIT 5")

# Batches run on a pool of threads with the interpreter lock released;
# results come back in input order.
generator = CypherGenerator(schema, seed=7)
batch = [generator.generate("match_where_return") for _ in range(2000)]
batch += ["MATCH (p:Persn) RETURN p", "MATCH (m:Movie {titel: 'x'}) RETURN m"] * 1000
started = time.perf_counter()
results = validator.validate_batch(batch)
seconds = time.perf_counter() - started
valid = sum(r.is_valid for r in results)
print(f"== a batch of {len(batch)} queries on {len(os.sched_getaffinity(0))} processors")
print(f"   {valid} valid, {len(batch) - valid} not, in {seconds * 1000:.1f} ms "
      f"({len(batch) / seconds:,.0f} queries a second)")
print()

# No schema needed: labels, relationship types and property keys read from a query's
# patterns, MATCH WHERE and RETURN items (not from WITH, ORDER BY, SET, relationship maps,
# EXISTS, REDUCE and the like).
print("== the names parse_query reads in one query")
info = parse_query("MATCH (p:Person)-[:DIRECTED]->(m:Movie) WHERE m.released > 2000 RETURN p.name")
print(f"   labels {info.labels_used}, relationship types {info.rel_types_used}, "
      f"properties {info.properties_used}")
print()

print("== generated queries, validated again")
for query_type in ("match_relationship", "aggregation", "create", "order_by"):
    query = generator.generate(query_type)
    verdict = "valid" if validator.validate(query).is_valid else "not valid"
    print(f"   {verdict}: {query}")
