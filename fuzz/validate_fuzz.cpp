// libFuzzer harness: any query text through validation against a fixed
// schema. Besides the sanitizers it checks the result's own invariants, and
// that a corrected query is one: it parses, names only the schema's labels
// and types, and keeps no place of a name it replaced elsewhere; and that the
// walk behind a correction meets every name the tree holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "fuzz/fuzz_schema.h"
#include "parser/syntax/parse_entries.h"
#include "util/stack_guard.h"
#include "validator/same_meaning.h"
#include "validator/validate.h"

namespace {

using tarnwick::Diagnostic;
using tarnwick::DiagnosticCode;
using tarnwick::Severity;
using tarnwick::ValidationResult;

void check(bool condition) {
    if (!condition) std::abort();
}

void check_result(const ValidationResult& r) {
    check(r.is_valid == r.errors().empty());
    check(r.errors().size() == r.syntax_errors().size() + r.semantic_errors().size());
    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const Diagnostic& d : r.diagnostics) {
        (d.severity == Severity::Error ? errors : warnings) += 1;
        check(d.severity ==
              (tarnwick::code_string(d.code)[0] == 'E' ? Severity::Error : Severity::Warning));
        if (d.position) check(d.code == DiagnosticCode::ParseError && d.position->line >= 1);
    }
    check(errors == r.error_count && errors == r.errors().size());
    check(warnings == r.warnings().size());
    if (!r.syntax_errors().empty()) {
        check(r.diagnostics.size() == 1 && r.diagnostics[0].code == DiagnosticCode::ParseError);
        check(!r.fixed_query);
    }
}

bool names_label_or_type(DiagnosticCode code) {
    return code == DiagnosticCode::UnknownNodeLabel ||
           code == DiagnosticCode::UnknownNodeLabelInSet ||
           code == DiagnosticCode::UnknownNodeLabelInRemove ||
           code == DiagnosticCode::UnknownRelType;
}

// A correction is offered only when each name it writes is read there as that name, so the
// corrected query parses to the same tree with those names replaced. Each label and type it
// wrote is the schema's, and each one it left was known already or would have been fixed too:
// no unknown label or type remains. Keys are not held to that: a key fixed for one label of a
// node may be unknown to another, and a label fixed brings out the keys its unknown form hid.
void check_corrected(const ValidationResult& result) {
    check(result.syntax_errors().empty());
    for (const Diagnostic& d : result.diagnostics) check(!names_label_or_type(d.code));
}

// How many labels, types and keys a tree writes, found through the member lists of its types,
// every member (places too) included, so the count does not rest on the walk it checks. Chains
// of expressions go on a work list; only patterns and subqueries recurse, as the text nests.
class WrittenNameCount {
  public:
    std::size_t of(const tarnwick::RegularQuery& query) {
        any(query);
        while (!pending_.empty()) {
            const tarnwick::Expression* e = pending_.back();
            pending_.pop_back();
            std::visit([this](const auto& payload) { any(payload); }, e->value);
        }
        return count_;
    }

  private:
    void any(const tarnwick::WrittenName&) { ++count_; }
    void any(const tarnwick::WrittenKey&) { ++count_; }
    void any(const tarnwick::Expression& e) { pending_.push_back(&e); }
    void any(const tarnwick::PropertyMap& map) {
        for (const auto& entry : map) any(entry.second);
    }
    template <class T>
    void any(const tarnwick::Box<T>& box) {
        if (box) any(*box);
    }
    template <class T>
    void any(const std::optional<T>& optional) {
        if (optional) any(*optional);
    }
    template <class T>
    void any(const std::vector<T>& list) {
        for (const T& item : list) any(item);
    }
    template <class... T>
    void any(const std::variant<T...>& variant) {
        std::visit([&](const auto& alternative) { any(alternative); }, variant);
    }
    // A node of the tree by its member list; texts, numbers and flags hold no name.
    template <class T>
    void any(const T& v) {
        if constexpr (tarnwick::listed::Listed<T>) {
            std::apply([&](auto... m) { (any(tarnwick::listed::member(v, m)), ...); },
                       T::members());
        }
    }

    std::size_t count_ = 0;
    std::vector<const tarnwick::Expression*> pending_;
};

// The places a collecting walk lists, or none when the thread's stack ran low.
std::optional<std::vector<tarnwick::NamePlace>> places_of(const tarnwick::Statement& statement) {
    try {
        return tarnwick::name_places(statement.query, tarnwick::fuzzing::fuzz_schema());
    } catch (const tarnwick::StackExhausted&) {
        return std::nullopt;
    }
}

// The walk behind a correction meets every label, type and key the tree holds.
void check_every_place_listed(std::string_view text) {
    auto parsed = tarnwick::parse_for_validation(text);
    const auto* statement = std::get_if<tarnwick::Statement>(&parsed);
    if (!statement) return;
    const auto places = places_of(*statement);
    if (places) check(places->size() == WrittenNameCount().of(statement->query));
}

// A correction replaces a name at every place where it means the same: no place of a role,
// meaning and name that it changed somewhere keeps the name. The corrected text parses to the
// same tree with names replaced, so the walk meets the places of both texts in one order; the
// meanings are those of the text before.
void check_no_kept_misspelling(std::string_view before, std::string_view fixed) {
    using tarnwick::NamePlace;
    using tarnwick::NameRole;
    using tarnwick::Statement;
    auto parsed_before = tarnwick::parse_for_validation(before);
    auto parsed_fixed = tarnwick::parse_for_validation(fixed);
    const auto* tree_before = std::get_if<Statement>(&parsed_before);
    const auto* tree_fixed = std::get_if<Statement>(&parsed_fixed);
    check(tree_before && tree_fixed);
    const auto places_before = places_of(*tree_before);
    const auto places_fixed = places_of(*tree_fixed);
    if (!places_before || !places_fixed) return;
    const std::vector<NamePlace>& was = *places_before;
    const std::vector<NamePlace>& now = *places_fixed;
    check(was.size() == now.size());
    using Meaning = std::tuple<NameRole, std::uint32_t, std::string_view>;
    auto meaning = [](const NamePlace& p) { return Meaning{p.role, p.meaning, p.text}; };
    auto joins = [](const NamePlace& p) { return p.role != NameRole::Key || p.meaning != 0; };
    std::set<Meaning> changed;
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (joins(was[i]) && was[i].text != now[i].text) changed.insert(meaning(was[i]));
    }
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (joins(was[i]) && changed.count(meaning(was[i]))) check(was[i].text != now[i].text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ValidationResult result = tarnwick::validate_query(text, tarnwick::fuzzing::fuzz_schema());
    check_result(result);
    check_every_place_listed(text);
    // A corrected query is itself query text, and may be corrected again where its fixes
    // brought out other errors; a few rounds of that.
    std::string before(text);
    for (int round = 0; round < 3 && result.fixed_query; ++round) {
        const std::string fixed = *result.fixed_query;
        check_no_kept_misspelling(before, fixed);
        before = fixed;
        result = tarnwick::validate_query(fixed, tarnwick::fuzzing::fuzz_schema());
        check_result(result);
        check_corrected(result);
    }
    return 0;
}
