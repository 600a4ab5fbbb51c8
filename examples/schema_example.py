"""Build a graph schema from plain Python values and render it for a prompt."""

from _tarnwick import Schema

schema = Schema(
    nodes={
        "Person": ["name", "age"],
        "Movie": ["title", "released"],
    },
    relationships={
        "ACTED_IN": ("Person", "Movie", ["role"]),
        "DIRECTED": ("Person", "Movie", []),
    },
)

print(schema.to_prompt())
print(schema.to_json())
