#include "validator/type_fit.h"

#include <algorithm>

#include "validator/work_meter.h"

namespace tarnwick {

EndpointLabels::EndpointLabels(const Schema& schema, const std::vector<WrittenName>& labels)
    : labels_(labels) {
    open_ = std::none_of(labels.begin(), labels.end(), [&](const WrittenName& label) {
        return schema.has_node_label(label.text);
    });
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
    for (const WrittenName& type : relationship.types) {
        const RelationshipDef* def = context.schema.find_relationship(type.text);
        if (def && (relationship.types.size() == 1 || seen.insert(type.text))) {
            known_.push_back({type.text, def});
        }
    }
    bool any_fits = known_.empty();
    for (KnownType& type : known_) {
        WorkMeter::count();
        type.ends_fit = !directed_ || (!source_.refuses(type.def->src_label) &&
                                       !target_.refuses(type.def->tgt_label));
        if (map_) {
            WorkMeter::count(map_->size());
            for (const auto& entry : *map_) {
                if (!type.def->property_set.contains(entry.first)) ++type.lacking;
            }
        }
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
        if (candidate(type) && (!fewest || type.lacking < fewest->lacking)) fewest = &type;
    }
    if (fewest->lacking == 0) return fewest;
    for (const KnownType& type : known_) {
        if (candidate(type) && type.lacking == fewest->lacking &&
            offers_suggestion(context, type)) {
            return &type;
        }
    }
    return fewest;
}

bool TypeFit::offers_suggestion(ValidationContext& context, const KnownType& type) const {
    for (const auto& entry : *map_) {
        if (!type.def->property_set.contains(entry.first) &&
            context.closest(entry.first, NameList::rel_properties(type.name))) {
            return true;
        }
    }
    return false;
}

}  // namespace tarnwick
