// The state of one semantic pass: its findings, the schema, the scope and the fix sites.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/syntax/ast.h"
#include "schema/schema.h"
#include "validator/diagnostics.h"
#include "validator/scope.h"
#include "validator/suggestion_index.h"
#include "validator/work_meter.h"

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

inline NameAt name_at(const WrittenName& name) { return NameAt{name.text, name.offset}; }

// What a written label, type or key is: two places of one role, meaning and text name the same
// thing, so a correction of one is a correction of both.
enum class NameRole : std::uint8_t { Label, Type, Key };
struct NamePlace {
    TextOffset offset;
    NameRole role;
    // For a key, the identity of the binding it is read or written through (0: none, which
    // joins no other place); 0 for labels and types, which mean their text alone.
    std::uint32_t meaning;
    std::string_view text;
};

class ValidationContext {
  public:
    // `suggestions`, when given, is the index made for `schema` and outlives the context;
    // otherwise the context makes its own lists, on first need.
    explicit ValidationContext(const Schema& schema, const SuggestionIndex* suggestions = nullptr)
        : schema(schema), shared_suggestions_(suggestions) {}
    ValidationContext(const ValidationContext&) = delete;
    ValidationContext& operator=(const ValidationContext&) = delete;

    DiagnosticList diagnostics;  // errors and warnings, as raised
    std::size_t error_count = 0;
    std::vector<FixSite> fix_sites;  // of the error diagnostics, in emission order

    const Schema& schema;
    Scope scope;

    // Set for a walk that only lists where names stand: it reports nothing, searches no
    // suggestion, and also visits the places no check reads.
    std::vector<NamePlace>* places = nullptr;
    bool collecting() const { return places != nullptr; }

    // The steps the checks counted since the context was made.
    std::uint64_t work() const { return meter_.steps(); }

    // The closest name to `name` in the schema's listing `list`, as `closest_name` finds it.
    std::optional<std::string_view> closest(std::string_view name, NameList list);

    // The working state a check keeps for one validation, of a type private to the file that
    // uses it: made on first need, dropped with the context.
    template <class T>
    T& scratch() {
        static char kind;  // one per type, never folded with another: its address is the kind
        for (Held* held = scratch_.get(); held; held = held->next.get()) {
            if (held->kind == &kind) return static_cast<HeldAs<T>*>(held)->value;
        }
        auto made = std::make_unique<HeldAs<T>>();
        made->kind = &kind;
        made->next = std::move(scratch_);
        T& value = made->value;
        scratch_ = std::move(made);
        return value;
    }

  private:
    struct Held {
        virtual ~Held() = default;
        const char* kind = nullptr;  // see scratch
        std::unique_ptr<Held> next;
    };
    template <class T>
    struct HeldAs final : Held {
        T value;
    };

    WorkMeter meter_;
    const SuggestionIndex* shared_suggestions_;
    std::optional<SuggestionIndex> own_suggestions_;  // made on first use: most queries need none
    std::unique_ptr<Held> scratch_;                   // a few kinds at most, the last made first
};

// In a collecting walk, records that `name` stands at its place in `role` with `meaning`.
inline void note_place(ValidationContext& context, NameRole role, std::uint32_t meaning,
                       std::string_view name, TextOffset offset) {
    if (!context.collecting()) return;
    WorkMeter::count();
    context.places->push_back(NamePlace{offset, role, meaning, name});
}
inline void note_place(ValidationContext& context, NameRole role, const WrittenName& name,
                       std::uint32_t meaning = 0) {
    note_place(context, role, meaning, name.text, name.offset);
}

// The identity of `variable`'s binding where it is read (0 when it is not bound).
std::uint32_t binding_identity(const ValidationContext& context, std::string_view variable);

// Records a finding with the severity its code is raised with; nothing in a collecting walk.
void push_finding(ValidationContext& context, DiagnosticCode code, std::string message,
                  std::optional<Suggestion> suggestion = std::nullopt);

// A variable used where it is not bound (E501).
void push_unbound_variable(ValidationContext& context, std::string_view variable);

// Unknown label or type `name` (E201, E202, E203, E211): "{head}:{name}{suffix}" with a
// suggestion from `candidates` and a fix site for the name.
void push_unknown_name(ValidationContext& context, DiagnosticCode code, std::string_view head,
                       const NameAt& name, NameList candidates);

// Unknown property key (E301 to E304): "{head}{suffix}" with a suggestion from `candidates`.
void push_unknown_property(ValidationContext& context, DiagnosticCode code, std::string head,
                           const NameAt& key, NameList candidates);

}  // namespace tarnwick
