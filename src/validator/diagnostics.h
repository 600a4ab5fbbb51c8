// Findings of one validation and the result value that carries them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/syntax/box.h"

namespace tarnwick {

enum class Severity : std::uint8_t { Error = 0, Warning = 1 };

// Every diagnostic code once: X(code string, name, severity). The enum, the code strings, the
// names, the count and each code's severity are made from this list. The order gives the
// ordinals, which are part of the interface: E603 sits after E614.
#define TARNWICK_DIAGNOSTIC_CODES(X)              \
    X("E101", ParseError, Error)                  \
    X("E201", UnknownNodeLabel, Error)            \
    X("E202", UnknownNodeLabelInSet, Error)       \
    X("E203", UnknownNodeLabelInRemove, Error)    \
    X("E211", UnknownRelType, Error)              \
    X("E301", UnknownNodeProperty, Error)         \
    X("E302", UnknownRelProperty, Error)          \
    X("E303", UnknownNodePropertyOnVar, Error)    \
    X("E304", UnknownRelPropertyOnVar, Error)     \
    X("E401", WrongEndpointLabel, Error)          \
    X("E501", UnboundVariable, Error)             \
    X("E502", DuplicateProjectionName, Error)     \
    X("E601", AggregateStringArg, Error)          \
    X("E602", AggregateInForbiddenContext, Error) \
    X("E611", PaginationTypeString, Error)        \
    X("E612", PaginationTypeBool, Error)          \
    X("E613", PaginationTypeNull, Error)          \
    X("E614", PaginationTypeFloat, Error)         \
    X("E603", WrongArity, Error)                  \
    X("W101", CartesianProduct, Warning)          \
    X("W103", UnknownFunction, Warning)           \
    X("W104", DistinctOnNonAggregate, Warning)    \
    X("W201", UnlabeledFullScan, Warning)         \
    X("W202", UnboundedVarLength, Warning)

enum class DiagnosticCode : std::uint8_t {
#define TARNWICK_CODE_ENUMERATOR(code, name, severity) name,
    TARNWICK_DIAGNOSTIC_CODES(TARNWICK_CODE_ENUMERATOR)
#undef TARNWICK_CODE_ENUMERATOR
};

#define TARNWICK_CODE_ONE(code, name, severity) +1
inline constexpr std::size_t kDiagnosticCodeCount = 0 TARNWICK_DIAGNOSTIC_CODES(TARNWICK_CODE_ONE);
#undef TARNWICK_CODE_ONE

// All code strings in ordinal order, four characters each.
#define TARNWICK_CODE_STRING(code, name, severity) code
inline constexpr std::string_view kDiagnosticCodeStrings =
    TARNWICK_DIAGNOSTIC_CODES(TARNWICK_CODE_STRING);
#undef TARNWICK_CODE_STRING

// Each code string is four characters, led by E for an error and W for a warning.
#define TARNWICK_CODE_WELL_FORMED(code, name, severity) \
    &&sizeof(code) == 5 && code[0] == (Severity::severity == Severity::Error ? 'E' : 'W')
static_assert(true TARNWICK_DIAGNOSTIC_CODES(TARNWICK_CODE_WELL_FORMED),
              "a code string is four characters, its letter its severity's");
#undef TARNWICK_CODE_WELL_FORMED

#define TARNWICK_CODE_NAME(code, name, severity) #name,
inline constexpr std::array<std::string_view, kDiagnosticCodeCount> kDiagnosticCodeNames = {
    TARNWICK_DIAGNOSTIC_CODES(TARNWICK_CODE_NAME)};
#undef TARNWICK_CODE_NAME

#define TARNWICK_CODE_SEVERITY(code, name, severity) Severity::severity,
inline constexpr std::array<Severity, kDiagnosticCodeCount> kDiagnosticCodeSeverities = {
    TARNWICK_DIAGNOSTIC_CODES(TARNWICK_CODE_SEVERITY)};
#undef TARNWICK_CODE_SEVERITY

// "E201" for UnknownNodeLabel.
constexpr std::string_view code_string(DiagnosticCode code) {
    return kDiagnosticCodeStrings.substr(static_cast<std::size_t>(code) * 4, 4);
}

// "UnknownNodeLabel" for UnknownNodeLabel.
constexpr std::string_view code_name(DiagnosticCode code) {
    return kDiagnosticCodeNames[static_cast<std::size_t>(code)];
}

// The severity every diagnostic of this code is raised with.
constexpr Severity code_severity(DiagnosticCode code) {
    return kDiagnosticCodeSeverities[static_cast<std::size_t>(code)];
}

// "error" or "warning".
constexpr std::string_view severity_name(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// A proposed fix: replace `original` by `replacement`.
struct Suggestion {
    std::string original;
    std::string replacement;
    std::string description;
};

// 1-based line and column (columns in characters).
struct DiagnosticPosition {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// Held once per message: a result's lists of texts are read from its diagnostics.
struct Diagnostic {
    std::string message;
    Box<Suggestion> suggestion;                  // on the heap: most diagnostics have none
    std::optional<DiagnosticPosition> position;  // only on a syntax error
    Severity severity = Severity::Error;
    DiagnosticCode code = DiagnosticCode::ParseError;
};

// Diagnostics in the order raised. A long list is held in blocks of one size, so it grows
// without a copy of itself standing beside it; a short one is one vector.
class DiagnosticList {
  public:
    static constexpr std::size_t kBlock = 512;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Diagnostic;
        using difference_type = std::ptrdiff_t;
        using pointer = const Diagnostic*;
        using reference = const Diagnostic&;
        const_iterator(const DiagnosticList& list, std::size_t at) : list_(&list), at_(at) {}
        const Diagnostic& operator*() const { return (*list_)[at_]; }
        const Diagnostic* operator->() const { return &(*list_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

      private:
        const DiagnosticList* list_;
        std::size_t at_;
    };

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(Diagnostic diagnostic) {
        if (size_ < kBlock) {
            head_.push_back(std::move(diagnostic));
        } else {
            if ((size_ - kBlock) % kBlock == 0) tail_.emplace_back().reserve(kBlock);
            tail_.back().push_back(std::move(diagnostic));
        }
        ++size_;
    }
    const Diagnostic& operator[](std::size_t i) const {
        return i < kBlock ? head_[i] : tail_[(i - kBlock) / kBlock][(i - kBlock) % kBlock];
    }
    const Diagnostic& front() const { return head_.front(); }
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size_}; }

  private:
    std::vector<Diagnostic> head_;               // the first kBlock
    std::vector<std::vector<Diagnostic>> tail_;  // the rest, kBlock a block
    std::size_t size_ = 0;
};

// The lists of texts of a result, each a selection of its diagnostics' messages.
enum class MessageList : std::uint8_t { Errors, SyntaxErrors, SemanticErrors, Warnings };

struct ValidationResult {
    bool is_valid = true;
    std::optional<std::string> fixed_query;
    DiagnosticList diagnostics;   // errors and warnings interleaved, as raised
    std::size_t error_count = 0;  // diagnostics of Severity::Error

    // The text gave no statement: its one diagnostic is the E101.
    bool parse_failed() const {
        return diagnostics.size() == 1 && diagnostics.front().code == DiagnosticCode::ParseError;
    }
    // Whether `d`, one of the diagnostics, has its message in `list`.
    bool lists(MessageList list, const Diagnostic& d) const {
        switch (list) {
            case MessageList::Errors:
                return d.severity == Severity::Error;
            case MessageList::SyntaxErrors:
                return d.severity == Severity::Error && parse_failed();
            case MessageList::SemanticErrors:
                return d.severity == Severity::Error && !parse_failed();
            case MessageList::Warnings:
                return d.severity == Severity::Warning;
        }
        return false;
    }
    std::size_t count(MessageList list) const {
        switch (list) {
            case MessageList::Errors:
                return error_count;
            case MessageList::SyntaxErrors:
                return parse_failed() ? error_count : 0;
            case MessageList::SemanticErrors:
                return parse_failed() ? 0 : error_count;
            case MessageList::Warnings:
                return diagnostics.size() - error_count;
        }
        return 0;
    }
    // f(message) for each message of `list`, in order.
    template <class F>
    void for_each_message(MessageList list, F&& f) const {
        if (count(list) == 0) return;
        for (const Diagnostic& d : diagnostics)
            if (lists(list, d)) f(d.message);
    }
    std::vector<std::string> messages(MessageList list) const {
        std::vector<std::string> out;
        out.reserve(count(list));
        for_each_message(list, [&](const std::string& m) { out.push_back(m); });
        return out;
    }
    std::vector<std::string> errors() const { return messages(MessageList::Errors); }
    std::vector<std::string> syntax_errors() const { return messages(MessageList::SyntaxErrors); }
    std::vector<std::string> semantic_errors() const {
        return messages(MessageList::SemanticErrors);
    }
    std::vector<std::string> warnings() const { return messages(MessageList::Warnings); }
};

}  // namespace tarnwick
