/*
 * Works out which known types a relationship written with several types may have. EndpointLabels
 * sums up one node's labels once, and then answers each type's endpoint test either by scanning
 * the labels or through an index. The TypeFit constructor gathers the distinct known types, marks
 * each for endpoint fit, and counts the property-map keys it lacks. Only when no type fits does it
 * call choose_standing. That call narrows to the fewest lacking keys and breaks ties by close-key
 * suggestions: per type when two are tied, or through one shared TypeKeys search when more are.
 */
#include "validator/type_fit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "validator/type_keys.h"
#include "validator/work_meter.h"

namespace tarnwick {

EndpointLabels::EndpointLabels(const Schema& schema, const std::vector<WrittenName>& labels)
    : labels_(labels) {
    // A node none of whose labels the schema knows, including one with no labels, is open and
    // refuses no type.
    open_ = std::none_of(labels.begin(), labels.end(), [&](const WrittenName& label) {
        return schema.has_node_label(label.text);
    });
    // The index is built only for more than kScanned (16) labels; with 16 or fewer, refuses scans
    // the vector instead.
    if (open_ || labels.size() <= kScanned) return;
    for (const WrittenName& label : labels) index_.insert(label.text);
}

bool EndpointLabels::refuses(std::string_view expected) const {
    if (open_) return false;
    if (labels_.size() > kScanned) return !index_.contains(expected);
    return std::none_of(labels_.begin(), labels_.end(),
                        [&](const WrittenName& label) { return label.text == expected; });
}

namespace {

const Properties::Map* map_of(const RelationshipPattern& relationship) {
    return relationship.properties ? relationship.properties->map() : nullptr;
}

// How many keys of the map the type has, walking the smaller of the two: a long map costs no
// more per type than the type's own keys.
std::size_t keys_in_common(const PropertySet& keys, const Properties::Map& map) {
    std::size_t common = 0;
    // Walks and counts the smaller side; for example, a type with 3 keys against a 10-entry map
    // makes 3 lookups and counts 3 units of work.
    if (keys.size() < map.size()) {
        WorkMeter::count(keys.size());
        for (const std::string& key : keys) common += map.contains(key);
    } else {
        WorkMeter::count(map.size());
        for (const auto& entry : map) common += keys.contains(entry.first);
    }
    return common;
}

}  // namespace

TypeFit::TypeFit(ValidationContext& context, const RelationshipPattern& relationship,
                 const std::vector<WrittenName>& left_labels,
                 const std::vector<WrittenName>& right_labels)
    : directed_(relationship.direction != Direction::Undirected),
      source_(context.schema,
              relationship.direction == Direction::Outgoing ? left_labels : right_labels),
      target_(context.schema,
              relationship.direction == Direction::Outgoing ? right_labels : left_labels),
      map_(map_of(relationship)) {
    SeenNames seen;
    for (std::size_t at = 0; at < relationship.types.size(); ++at) {
        const std::string_view type = relationship.types[at].text;
        const RelationshipDef* def = context.schema.find_relationship(type);
        // Unknown types (no def) are dropped. A lone type cannot repeat, so the SeenNames insert
        // is skipped; otherwise a repeat is kept only at its first mention, with `at` recording
        // that place.
        if (def && (relationship.types.size() == 1 || seen.insert(type))) {
            known_.push_back({type, def, at});
        }
    }
    // With no known type this starts true, so no standing type is chosen and standing_ stays null.
    bool any_fits = known_.empty();
    for (KnownType& type : known_) {
        WorkMeter::count();
        // An undirected relationship passes every endpoint test.
        type.ends_fit = !directed_ || (!source_.refuses(type.def->src_label) &&
                                       !target_.refuses(type.def->tgt_label));
        // For example, map keys {a, b, c} against type keys {a, x} gives 3 - 1 = 2 lacking.
        // Without a map, lacking stays 0.
        if (map_) type.lacking = map_->size() - keys_in_common(type.def->property_set, *map_);
        any_fits = any_fits || (type.ends_fit && type.lacking == 0);
    }
    if (!any_fits) standing_ = choose_standing(context);
}

const KnownType* TypeFit::choose_standing(ValidationContext& context) const {
    const bool some_ends_fit =
        std::any_of(known_.begin(), known_.end(), [](const KnownType& t) { return t.ends_fit; });
    auto candidate = [&](const KnownType& t) { return t.ends_fit || !some_ends_fit; };
    const KnownType* fewest = nullptr;
    for (const KnownType& type : known_) {
        // Strict less-than keeps the earliest of equal counts. fewest is set here because the
        // constructor calls this only when some type is known, and the candidate set is never
        // empty.
        if (candidate(type) && (!fewest || type.lacking < fewest->lacking)) fewest = &type;
    }
    // Without a map every count is 0, so this return also guarantees that map_ is non-null in the
    // code below.
    if (fewest->lacking == 0) return fewest;
    auto is_tied = [&](const KnownType& t) { return candidate(t) && t.lacking == fewest->lacking; };
    const auto tied = std::count_if(known_.begin(), known_.end(), is_tied);
    if (tied == 1) return fewest;
    // Two types search their own keys, key by key; more share one search per key over all
    // their keys at once, which costs the same whatever the number of types.
    if (tied == 2) {
        for (const KnownType& type : known_) {
            if (is_tied(type) && offers_suggestion(context, type)) return &type;
        }
        return fewest;
    }
    std::vector<const KnownType*> types;
    std::vector<const PropertySet*> keys;
    for (const KnownType& type : known_) {
        if (!is_tied(type)) continue;
        types.push_back(&type);
        keys.push_back(&type.def->property_set);
    }
    const TypeKeys tied_keys(keys);
    // types.size() means no tied type found yet. Each key can only move it to an earlier tied type
    // that lacks the key and has a close one.
    std::size_t first = types.size();
    for (const auto& entry : *map_) {
        const std::string& key = entry.first;
        first = tied_keys.first_close(
            key, first, [&](std::size_t t) { return !types[t]->def->property_set.contains(key); });
        // The first tied type cannot be bettered, so the remaining keys need no search.
        if (first == 0) break;
    }
    return first < types.size() ? types[first] : fewest;
}

bool TypeFit::offers_suggestion(ValidationContext& context, const KnownType& type) const {
    for (const auto& entry : *map_) {
        // Only keys the type lacks are looked up among its own property names, as in the tied
        // search above.
        if (!type.def->property_set.contains(entry.first) &&
            context.closest(entry.first, NameList::rel_properties(type.name))) {
            return true;
        }
    }
    return false;
}

}  // namespace tarnwick
