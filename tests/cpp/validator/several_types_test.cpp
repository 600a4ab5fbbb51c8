// Several relationship types against a plain reading of their rules, on random schemas: the
// shared search over many types' keys, the type that stands for a relationship none fits, and
// the type an unknown key read through a variable is reported against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.h"
#include "schema/schema.h"
#include "validator/suggestions.h"
#include "validator/type_keys.h"
#include "validator/validate.h"

namespace tarnwick {
namespace {

using testing_support::Finding;
using testing_support::findings;

// Names of a few letters, so that close keys, far keys and case-only differences mix.
const std::vector<std::string> kUnits = {"a", "b", "c", "d", "ab", "cd", "q", "Q", "x"};

class Random {
  public:
    explicit Random(std::uint64_t seed) : random_(seed) {}

    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // Mostly short names; now and then a long one, far from almost every other name.
    std::string name() {
        const bool long_name = below(4) == 0;
        std::string out = long_name ? "z" : below(2) ? "k" : "K";
        for (std::size_t i = long_name ? 6 + below(4) : below(4); i-- > 0;) {
            out += kUnits[below(kUnits.size())];
        }
        return out;
    }

    PropertySet keys(std::size_t most) {
        PropertySet set;
        for (std::size_t i = below(most + 1); i-- > 0;) set.insert(name());
        return set;
    }

  private:
    std::mt19937_64 random_;
};

constexpr std::size_t kTypes = 20;

std::string type_name(std::size_t i) { return "R" + std::to_string(i); }

// Labels A and B, no keys; types R0..R19 between them, up to 4 keys each.
Schema random_schema(Random& random) {
    Schema schema;
    schema.set_node("A", PropertySet{});
    schema.set_node("B", PropertySet{});
    for (std::size_t i = 0; i < kTypes; ++i) {
        schema.set_relationship(type_name(i), random.below(2) ? "A" : "B",
                                random.below(2) ? "A" : "B", random.keys(4));
    }
    return schema;
}

// The types of one pattern, some written twice.
std::vector<std::string> random_types(Random& random, std::size_t most) {
    std::vector<std::string> types;
    for (std::size_t i = 1 + random.below(most); i-- > 0;) {
        types.push_back(type_name(random.below(kTypes)));
    }
    return types;
}

std::vector<std::string> distinct(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    return out;
}

std::string joined(const std::vector<std::string>& names, const std::string& separator) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : separator) + name;
    return out;
}

// Whether the "did you mean" search over the type's own keys offers one for `key`.
std::optional<std::string_view> close_key(const Schema& schema, const std::string& type,
                                          const std::string& key) {
    static thread_local std::vector<std::string> keys;
    keys = schema.rel_properties(type);
    return closest_name(key, keys);
}

std::string suffix(const Schema& schema, const std::string& type, const std::string& key) {
    return did_you_mean_suffix(".", close_key(schema, type, key));
}

// The definition of a type the test put in the schema; throws, failing the case, when the
// schema lost it.
const RelationshipDef& definition(const Schema& schema, const std::string& type) {
    const RelationshipDef* def = schema.find_relationship(type);
    if (!def) throw std::runtime_error("the schema lacks the type " + type);
    return *def;
}

bool has_key(const Schema& schema, const std::string& type, const std::string& key) {
    return definition(schema, type).property_set.contains(key);
}

// What a run of random cases went through, so that a generator gone dull fails the test.
struct Coverage {
    int fitting = 0;           // some type fits whole
    int shared_search = 0;     // three or more types tie, the first of them not standing
    int first_standing = 0;    // three or more tie, none offers a key: the first stands
    int fewest_later = 0;      // a type lacking fewer keys stands behind one lacking more
    int ends_refused = 0;      // the standing type raises an E401
    int long_list_closer = 0;  // a variable of more than 8 types reports a type not its first
};

// The findings of a relationship none of whose types fits, read from the rules as written: the
// types passing both ends (all when none does), the fewest keys lacking, on a tie the first
// with a close key, else the first; its unknown keys, then its ends.
std::vector<Finding> expected_pattern(const Schema& schema, const std::vector<std::string>& types,
                                      const std::vector<std::string>& keys, const std::string& left,
                                      const std::string& right, bool directed, Coverage& seen) {
    struct Weighed {
        std::string name;
        bool ends_fit;
        std::size_t lacking;
    };
    std::vector<Weighed> weighed;
    for (const std::string& type : distinct(types)) {
        const RelationshipDef& def = definition(schema, type);
        std::size_t lacking = 0;
        for (const std::string& key : keys) lacking += !has_key(schema, type, key);
        weighed.push_back(
            {type, !directed || (def.src_label == left && def.tgt_label == right), lacking});
    }
    if (std::any_of(weighed.begin(), weighed.end(),
                    [](const Weighed& w) { return w.ends_fit && w.lacking == 0; })) {
        ++seen.fitting;
        return {};
    }
    const bool some_ends_fit =
        std::any_of(weighed.begin(), weighed.end(), [](const Weighed& w) { return w.ends_fit; });
    std::vector<const Weighed*> candidates;
    for (const Weighed& w : weighed) {
        if (w.ends_fit || !some_ends_fit) candidates.push_back(&w);
    }
    std::size_t fewest = SIZE_MAX;
    for (const Weighed* w : candidates) fewest = std::min(fewest, w->lacking);
    std::vector<const Weighed*> tied;
    for (const Weighed* w : candidates) {
        if (w->lacking == fewest) tied.push_back(w);
    }
    seen.fewest_later += tied.front() != candidates.front();
    const Weighed* standing = nullptr;
    for (const Weighed* w : tied) {
        for (const std::string& key : keys) {
            if (!standing && !has_key(schema, w->name, key) && close_key(schema, w->name, key)) {
                standing = w;
            }
        }
    }
    if (tied.size() >= 3) {
        seen.shared_search += standing && standing != tied.front();
        seen.first_standing += !standing;
    }
    if (!standing) standing = tied.front();
    std::vector<Finding> out;
    for (const std::string& key : keys) {
        if (has_key(schema, standing->name, key)) continue;
        out.push_back({"E302", "Unknown property '" + key + "' for relationship type :" +
                                   standing->name + suffix(schema, standing->name, key)});
    }
    if (!directed) return out;
    const RelationshipDef& def = definition(schema, standing->name);
    if (def.src_label != left) {
        out.push_back({"E401", "Relationship :" + standing->name + " expects source label :" +
                                   def.src_label + ", but node has label(s): :" + left});
    }
    if (def.tgt_label != right) {
        out.push_back({"E401", "Relationship :" + standing->name + " expects target label :" +
                                   def.tgt_label + ", but node has label(s): :" + right});
    }
    seen.ends_refused += !out.empty() && out.back().code == "E401";
    return out;
}

// A name a variable is bound with: a label, or a relationship type.
struct Bound {
    std::string name;
    bool label = false;

    bool operator==(const Bound&) const = default;
};

// The findings of keys read one by one through a variable bound with `bound` (each name once),
// in bound order for each key: each label lacking it (labels A and B have no keys); where the
// first type was bound, the key when none of the types has it, reported against the first type
// with a close key, else the first type.
std::vector<Finding> expected_reads(const Schema& schema, const std::vector<Bound>& bound,
                                    const std::vector<std::string>& keys, Coverage& seen) {
    std::vector<std::string> types;
    for (const Bound& b : bound) {
        if (!b.label) types.push_back(b.name);
    }
    std::vector<Finding> out;
    for (const std::string& key : keys) {
        bool types_done = false;
        for (const Bound& b : bound) {
            if (b.label) {
                out.push_back({"E303", "Unknown property '" + key +
                                           "' on variable 'r' with label :" + b.name});
                continue;
            }
            if (types_done) continue;
            types_done = true;
            if (std::any_of(types.begin(), types.end(),
                            [&](const std::string& t) { return has_key(schema, t, key); })) {
                continue;
            }
            auto closer = std::find_if(types.begin(), types.end(), [&](const std::string& t) {
                return close_key(schema, t, key).has_value();
            });
            const std::string& type = closer == types.end() ? types.front() : *closer;
            seen.long_list_closer +=
                bound.size() > 8 && closer != types.begin() && closer != types.end();
            out.push_back({"E304", "Unknown property '" + key +
                                       "' on variable 'r' with relationship type :" + type +
                                       suffix(schema, type, key)});
        }
    }
    return out;
}

std::vector<Finding> of_codes(const std::vector<Finding>& all,
                              const std::vector<std::string>& codes) {
    std::vector<Finding> out;
    for (const Finding& f : all) {
        if (std::find(codes.begin(), codes.end(), f.code) != codes.end()) out.push_back(f);
    }
    return out;
}

TEST(SeveralTypesTest, StandingTypeFollowsTheRuleAsWritten) {
    Random random(20240611);
    Coverage seen;
    for (int round = 0; round < 400; ++round) {
        const Schema schema = random_schema(random);
        for (int c = 0; c < 10; ++c) {
            const std::vector<std::string> types = random_types(random, 12);
            std::vector<std::string> keys;
            for (const std::string& key : random.keys(6)) keys.push_back(key);
            const std::string left = random.below(2) ? "A" : "B";
            const std::string right = random.below(2) ? "A" : "B";
            const bool directed = random.below(4) != 0;
            std::vector<std::string> entries;
            for (const std::string& key : keys) entries.push_back(key + ": 1");
            const std::string query = "MATCH (x:" + left + ")-[:" + joined(types, "|") +
                                      (keys.empty() ? "" : " {" + joined(entries, ", ") + "}") +
                                      "]-" + (directed ? ">" : "") + "(y:" + right + ") RETURN x";
            const std::vector<Finding> all = findings(query, schema);
            ASSERT_EQ(of_codes(all, {"E101"}), std::vector<Finding>{}) << query;
            EXPECT_EQ(of_codes(all, {"E302", "E401"}),
                      expected_pattern(schema, types, keys, left, right, directed, seen))
                << query;
        }
    }
    EXPECT_GE(seen.fitting, 100);
    EXPECT_GE(seen.shared_search, 50);
    EXPECT_GE(seen.first_standing, 50);
    EXPECT_GE(seen.fewest_later, 50);
    EXPECT_GE(seen.ends_refused, 50);
}

// Bound over one to four clauses, each after a WITH or in a CALL body within the one before, so
// that long lists grow in place or span links; now and then a node clause binds the variable
// with a label too. The keys are read in the innermost body.
TEST(SeveralTypesTest, KeyReadThroughAVariableIsReportedAsTheRuleSays) {
    Random random(99);
    Coverage seen;
    int mixed = 0, nested = 0;
    for (int round = 0; round < 400; ++round) {
        const Schema schema = random_schema(random);
        for (int c = 0; c < 10; ++c) {
            std::string query, closing;
            std::vector<Bound> bound;
            auto bind = [&](const Bound& b) {
                if (std::find(bound.begin(), bound.end(), b) == bound.end()) bound.push_back(b);
            };
            const std::size_t clauses = 1 + random.below(4);
            const std::size_t node_at = random.below(2 * clauses + 1);
            for (std::size_t clause = 0; clause <= clauses; ++clause) {
                if (clause == node_at) {
                    const Bound label{random.below(2) ? "A" : "B", true};
                    query += "MATCH (r:" + label.name + ") ";
                    bind(label);
                    ++mixed;
                }
                if (clause == clauses) break;
                if (clause > 0 && random.below(2)) {
                    query += "CALL { ";
                    closing = " } RETURN 1 AS w" + std::to_string(clause) + closing;
                    ++nested;
                } else if (clause > 0) {
                    query += "WITH r ";
                }
                const std::vector<std::string> types = random_types(random, 10);
                for (const std::string& type : types) bind({type});
                query += "MATCH (x)-[r:" + joined(types, "|") + "]->(y) ";
            }
            std::vector<std::string> keys, reads;
            for (const std::string& key : random.keys(5)) {
                reads.push_back("r." + key + " AS v" + std::to_string(keys.size()));
                keys.push_back(key);
            }
            if (keys.empty()) continue;
            query += "RETURN " + joined(reads, ", ") + closing;
            const std::vector<Finding> all = findings(query, schema);
            ASSERT_EQ(of_codes(all, {"E101"}), std::vector<Finding>{}) << query;
            EXPECT_EQ(of_codes(all, {"E303", "E304"}), expected_reads(schema, bound, keys, seen))
                << query;
        }
    }
    EXPECT_GE(seen.long_list_closer, 100);
    EXPECT_GE(mixed, 100);
    EXPECT_GE(nested, 100);
}

// A long list read, then grown, then read again: after a WITH it grows where it is, inside a
// CALL body by a link of its own.
TEST(SeveralTypesTest, KeysReadBeforeAndAfterTheListGrows) {
    Schema schema;
    std::vector<std::string> ten;
    for (std::size_t i = 0; i < 10; ++i) {
        ten.push_back(type_name(i));
        schema.set_relationship(ten.back(), "A", "B", PropertySet{});
    }
    schema.set_relationship("EXTRA", "A", "B", PropertySet{"extra"});
    const std::string head = "MATCH (x)-[r:" + joined(ten, "|") + "]->(y) WHERE r.extra IS NULL ";
    const Finding unknown{"E304",
                          "Unknown property 'extra' on variable 'r' with relationship "
                          "type :R0"};
    for (const testing_support::QueryCase& c : std::vector<testing_support::QueryCase>{
             {head + "WITH r MATCH (x)-[r:EXTRA]->(y) RETURN r.extra", {unknown}},
             {head + "CALL { MATCH (x)-[r:EXTRA]->(y) RETURN r.extra AS e } RETURN e", {unknown}},
             {head + "WITH r MATCH (x)-[r:R10]->(y) RETURN r.extra", {unknown, unknown}},
         }) {
        EXPECT_EQ(of_codes(findings(c.query, schema), {"E304"}), c.expected) << c.query;
    }
}

// The shared search against a search per type, for each type bound and predicate.
TEST(SeveralTypesTest, SharedSearchFindsTheFirstTypeWithAClosekey) {
    Random random(7);
    int found_later = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<PropertySet> sets;
        for (std::size_t n = random.below(12); n-- > 0;) sets.push_back(random.keys(4));
        std::vector<const PropertySet*> pointers;
        for (const PropertySet& set : sets) pointers.push_back(&set);
        const TypeKeys keys(pointers);
        const std::string name = random.name();
        const std::size_t before = random.below(sets.size() + 1);
        std::vector<bool> taken;
        for (std::size_t t = 0; t < sets.size(); ++t) taken.push_back(random.below(3) != 0);
        std::size_t expected = before;
        for (std::size_t t = 0; t < before && expected == before; ++t) {
            if (taken[t] && closest_name(name, sorted_texts(sets[t]))) expected = t;
        }
        EXPECT_EQ(keys.first_close(name, before, [&](std::size_t t) { return bool(taken[t]); }),
                  expected)
            << name;
        found_later += expected > 0 && expected < before;
        bool any = false;
        for (const PropertySet& set : sets) any = any || set.contains(name);
        EXPECT_EQ(keys.any_has(name), any) << name;
    }
    EXPECT_GE(found_later, 100);
}

}  // namespace
}  // namespace tarnwick
