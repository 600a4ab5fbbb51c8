// The state of one semantic pass: output lists, the schema, the scope and the fix sites.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"
#include "schema/schema.h"
#include "validator/diagnostics.h"
#include "validator/scope.h"
#include "validator/suggestion_index.h"

namespace tarnwick {

// One place of a fixable name and what to write there.
struct FixSite {
    TextOffset offset;
    std::string_view original;  // the name as written
    std::string replacement;
};

// A name as written in the query and where: at `offset`, or, for a key of a pattern's property
// map (`properties` set), at every place the map wrote that key.
struct NameAt {
    std::string_view name;
    TextOffset offset = kNoOffset;
    const Properties* properties = nullptr;
};

class Expression;

// One step of the iterative expression walk (expression_checks.cpp).
struct ExpressionTask {
    enum class Op : std::uint8_t { Visit, BindTemporary, EndTemporary, PopLayer, Conceal };
    Op op;
    const Expression* expression;  // Visit
    std::string_view name;         // BindTemporary
};

// The names (with bound lists) that a RETURN projects, collected for a CALL { } subquery.
using ProjectedNames = std::vector<std::pair<std::string_view, BoundList>>;

// What the RETURNs of a CALL { } body project, over all its UNION branches.
struct ReturnedNames {
    struct Name {
        std::string_view name;
        BoundList list;                  // as the first branch that names it returns it
        std::size_t first_branch;        // that branch
        std::size_t listed = 0;          // branches that name it
        std::size_t listed_by_star = 0;  // of those, the RETURN * ones that reach the outside
        bool same = true;                // every branch that names it binds it alike
    };
    std::size_t floor = 0;  // the scope's depth where the body starts
    std::vector<Name> names;
    std::unordered_map<std::string_view, std::size_t, KeyedTextHash> at;  // position in `names`
    std::size_t branches = 0;                                             // RETURNs merged so far
    // RETURN * branches that reach the enclosing scope: they return each variable bound before
    // the CALL as it was, without listing it.
    std::size_t stars = 0;
};
// Where each entry of one pattern map was written, entry by entry: the places of entry e are
// offsets[first[e]] up to offsets[first[e + 1]], in written order.
struct KeyPlaces {
    std::vector<std::uint32_t> first;
    std::vector<TextOffset> offsets;
};

class ValidationContext {
  public:
    // `suggestions`, when given, is the index made for `schema` and outlives the context;
    // otherwise the context makes its own lists, on first need.
    explicit ValidationContext(const Schema& schema, const SuggestionIndex* suggestions = nullptr)
        : schema(schema), shared_suggestions_(suggestions) {}

    DiagnosticList diagnostics;  // errors and warnings, as raised
    std::size_t error_count = 0;
    std::vector<FixSite> fix_sites;  // of the error diagnostics, in emission order

    const Schema& schema;
    Scope scope;
    ReturnedNames* returned = nullptr;  // set while a CALL { } body is checked

    // The key places of the pattern maps that raised a fixable key, made on first need, so many
    // misspelt keys in one long map cost one pass over its keys.
    std::unordered_map<const Properties*, KeyPlaces> key_places;

    // Work lists of the expression walk, kept for reuse; nested walks stack on top.
    std::vector<ExpressionTask> expression_tasks;
    std::vector<bool> temporary_added;

    // Steps taken by checks whose cost could grow with the square of a list; with the scope's
    // own count, tests tell linear work from quadratic without timing anything.
    std::uint64_t steps = 0;
    std::uint64_t work() const { return steps + scope.steps(); }

    // The closest name to `name` in the schema's listing `list`, as `closest_name` finds it.
    std::optional<std::string_view> closest(std::string_view name, NameList list);

  private:
    const SuggestionIndex* shared_suggestions_;
    std::optional<SuggestionIndex> own_suggestions_;  // made on first use: most queries need none
};

void push_error(ValidationContext& context, DiagnosticCode code, std::string message,
                std::optional<Suggestion> suggestion = std::nullopt);
void push_warning(ValidationContext& context, DiagnosticCode code, std::string message);

// Unknown label or type `name` (E201, E202, E203, E211): "{head}:{name}{suffix}" with a
// suggestion from `candidates` and a fix site for the name.
void push_unknown_name(ValidationContext& context, DiagnosticCode code, std::string_view head,
                       const NameAt& name, NameList candidates);

// Unknown property key (E301 to E304): "{head}{suffix}" with a suggestion from `candidates`.
void push_unknown_property(ValidationContext& context, DiagnosticCode code, std::string head,
                           const NameAt& key, NameList candidates);

}  // namespace tarnwick
