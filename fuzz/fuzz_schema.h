// The fixed schema that query harnesses validate against: small, but with
// every kind of entry the checks look at (properties on nodes and
// relationships, an endpoint label missing from the node map), and names
// that a query cannot write bare (reserved words, blanks, the empty name)
// beside names spelt with their backticks, so corrections meet both the
// names they must not write and the names they write quoted.
#pragma once

#include "schema/schema.h"

namespace tarnwick::fuzzing {

inline const Schema& fuzz_schema() {
    static const Schema schema = [] {
        Schema s;
        s.set_node("Person", PropertySet{"name", "age", "born", "end", "first name", "`nickname`"});
        s.set_node("Movie", PropertySet{"title", "released", "order"});
        s.set_node("Genre", PropertySet{});
        s.set_node("MATCH", PropertySet{"order", "`limit`", ""});
        s.set_node("Film Noir", PropertySet{"title"});
        s.set_node("`Film Noir`", PropertySet{"`first name`", "`end`"});
        s.set_relationship("ACTED_IN", "Person", "Movie", PropertySet{"roles"});
        s.set_relationship("DIRECTED", "Person", "Movie", PropertySet{});
        s.set_relationship("KNOWS", "Person", "Person", PropertySet{"since"});
        s.set_relationship("IN_GENRE", "Movie", "Genre", PropertySet{});
        s.set_relationship("OWNS", "Person", "Robot", PropertySet{"since"});
        s.set_relationship("CONTAINS", "Movie", "MATCH", PropertySet{"in stock", "order"});
        s.set_relationship("`LIKES BEST`", "Person", "`Film Noir`", PropertySet{"`since`"});
        s.set_relationship("HAS PART", "Film Noir", "Movie", PropertySet{});
        return s;
    }();
    return schema;
}

}  // namespace tarnwick::fuzzing
