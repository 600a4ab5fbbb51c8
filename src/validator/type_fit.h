// Which of the known types of a relationship it may have. A relationship has one of the types
// written for it, so with several ([:A|B]) one type must fit it whole.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"
#include "validator/context.h"
#include "validator/seen_names.h"

namespace tarnwick {

// One node's labels as an endpoint test sees them, worked out once for all the types tested
// against the node: it is refused as the `expected` endpoint when it has a label the schema
// knows and none of its labels is the expected one.
class EndpointLabels {
  public:
    EndpointLabels(const Schema& schema, const std::vector<WrittenName>& labels);

    bool refuses(std::string_view expected) const;
    const std::vector<WrittenName>& labels() const { return labels_; }

  private:
    static constexpr std::size_t kScanned = 16;  // fewer labels are searched, more are indexed

    const std::vector<WrittenName>& labels_;
    bool open_ = true;
    SeenNames index_;
};

struct KnownType {
    std::string_view name;
    const RelationshipDef* def;
    std::size_t written;      // where the type is first written among the relationship's types
    bool ends_fit = true;     // passes both endpoint tests
    std::size_t lacking = 0;  // keys of the property map the type does not have
};

// A type fits when it passes both endpoint tests and has every key of the property map. When
// none fits, one type stands for the relationship, as if it were written alone: among the types
// that pass both endpoint tests (every known type when none does), the one that lacks the fewest
// keys; on a tie the first with a close key to suggest for a key it lacks; else the first.
class TypeFit {
  public:
    TypeFit(ValidationContext& context, const RelationshipPattern& relationship,
            const std::vector<WrittenName>& left_labels,
            const std::vector<WrittenName>& right_labels);

    // Each known type once, in order of first mention.
    const std::vector<KnownType>& known() const { return known_; }
    // The type whose findings stand for the relationship, or null when some type fits whole
    // (or none is known).
    const KnownType* standing() const { return standing_; }
    // Whether a variable of the relationship holds `type` for the key checks through it: the
    // types that fit whole, else the standing type.
    bool holds(const KnownType& type) const {
        return standing_ ? &type == standing_ : type.ends_fit && type.lacking == 0;
    }

    bool directed() const { return directed_; }
    const EndpointLabels& source() const { return source_; }
    const EndpointLabels& target() const { return target_; }
    const Properties::Map* map() const { return map_; }

  private:
    const KnownType* choose_standing(ValidationContext& context) const;
    bool offers_suggestion(ValidationContext& context, const KnownType& type) const;

    std::vector<KnownType> known_;
    const KnownType* standing_ = nullptr;
    bool directed_;
    EndpointLabels source_;
    EndpointLabels target_;
    const Properties::Map* map_;
};

}  // namespace tarnwick
