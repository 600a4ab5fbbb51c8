"""Validate queries in worker processes. The module's objects do not pickle, so
each worker builds its own Schema from the schema's JSON form, and its own
Tarnwick; results come back as plain dicts."""

import multiprocessing

from _tarnwick import Schema, Tarnwick

validator = None  # one per worker process


def start_worker(schema_json):
    global validator
    validator = Tarnwick(Schema.from_json(schema_json))


def check(query):
    return validator.validate(query).to_dict()


def main():
    schema = Schema(
        {"Person": ["name", "age"], "Movie": ["title"]},
        {"ACTED_IN": ("Person", "Movie", ["role"])},
    )
    queries = [
        "MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name, m.title",
        "MATCH (p:Persn) RETURN p",
        "MATCH (m:Movie RETURN m",
    ]
    # "spawn" starts each worker afresh, as on macOS and Windows; nothing is
    # inherited but what is passed.
    context = multiprocessing.get_context("spawn")
    with context.Pool(2, initializer=start_worker, initargs=(schema.to_json(),)) as pool:
        for query, result in zip(queries, pool.map(check, queries)):
            codes = [d["code"] for d in result["diagnostics"]]
            print(f"{query}: {'valid' if result['is_valid'] else 'not valid'} {codes}")


if __name__ == "__main__":
    main()
