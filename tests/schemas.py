"""The schemas several test files are written against, each a (nodes, relationships) pair
for Schema(*pair); conftest.py makes fixtures of the validators on them. Shared objects: build
new dicts from them rather than changing them."""

# Two labels and two types, one of them between the same label.
SMALL = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "KNOWS": ("Person", "Person", [])},
)

# SMALL with a date more on Movie (released) and on KNOWS (since): the validator's usual schema.
MOVIES_WITH_DATES = (
    {"Person": ["name", "age"], "Movie": ["title", "released"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "KNOWS": ("Person", "Person", ["since"])},
)

# Two labels and three types of one key each, two of them between the same two labels.
PEOPLE_THREE_TYPES = (
    {"Person": ["name", "age"], "Movie": ["title"]},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "DIRECTED": ("Person", "Movie", ["year"]),
     "KNOWS": ("Person", "Person", ["since"])},
)

# A label without properties, reached by a type without properties.
CITIES = (
    {"Person": ["name", "age"], "Movie": ["title", "year"], "City": []},
    {"ACTED_IN": ("Person", "Movie", ["role"]), "LIVES_IN": ("Person", "City", [])},
)

# The worked example of the renderings and of the seeded generator.
PEOPLE = (
    {"Person": ["name", "age", "email"], "Company": ["name", "founded"], "City": []},
    {"WORKS_FOR": ("Person", "Company", ["since", "role"]), "LIVES_IN": ("Person", "City", [])},
)
