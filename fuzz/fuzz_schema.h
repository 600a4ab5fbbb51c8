// The fixed schema that query harnesses validate against: small, but with
// every kind of entry the checks look at (properties on nodes and
// relationships, an endpoint label missing from the node map).
#pragma once

#include "schema/schema.h"

namespace tarnwick::fuzzing {

inline const Schema& fuzz_schema() {
    static const Schema schema = [] {
        Schema s;
        s.set_node("Person", PropertySet{"name", "age", "born"});
        s.set_node("Movie", PropertySet{"title", "released"});
        s.set_node("Genre", PropertySet{});
        s.set_relationship("ACTED_IN", "Person", "Movie", PropertySet{"roles"});
        s.set_relationship("DIRECTED", "Person", "Movie", PropertySet{});
        s.set_relationship("KNOWS", "Person", "Person", PropertySet{"since"});
        s.set_relationship("IN_GENRE", "Movie", "Genre", PropertySet{});
        s.set_relationship("OWNS", "Person", "Robot", PropertySet{"since"});
        return s;
    }();
    return schema;
}

}  // namespace tarnwick::fuzzing
