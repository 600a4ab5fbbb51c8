// The schemas several test areas are written against.
#pragma once

#include "schema/schema.h"

namespace tarnwick::testing_support {

// Person(name, age, email), Company(name, founded), City(no keys); WORKS_FOR Person->Company
// (since, role), LIVES_IN Person->City. Labels and types inserted out of order, so that
// listings and renderings show their sorting.
inline Schema worked_example() {
    Schema s;
    s.set_node("Person", {"name", "age", "email"});
    s.set_node("Company", {"name", "founded"});
    s.set_node("City", {});
    s.set_relationship("WORKS_FOR", "Person", "Company", {"since", "role"});
    s.set_relationship("LIVES_IN", "Person", "City", {});
    return s;
}

// Person(name, age), Movie(title), Robot(serial); ACTED_IN Person->Movie (role),
// KNOWS Person->Person (no properties).
inline const Schema& people_movies_robots() {
    static const Schema schema = [] {
        Schema s;
        s.set_node("Person", PropertySet{"name", "age"});
        s.set_node("Movie", PropertySet{"title"});
        s.set_node("Robot", PropertySet{"serial"});
        s.set_relationship("ACTED_IN", "Person", "Movie", PropertySet{"role"});
        s.set_relationship("KNOWS", "Person", "Person", PropertySet{});
        return s;
    }();
    return schema;
}

}  // namespace tarnwick::testing_support
