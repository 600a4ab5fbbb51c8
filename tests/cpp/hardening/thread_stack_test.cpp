// Every nesting form counts one level a nesting, so 100 are accepted and 101
// rejected where the 101st begins; and on a thread with a small stack the
// parse, the build and the checks give a result or the orderly error, never
// a crash, however deep the text.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "parser/grammar/parse.h"
#include "schema/schema.h"
#include "support/case_names.h"
#include "support/syntax_support.h"
#include "util/stack_guard.h"
#include "validator/validate.h"

namespace tarnwick {
namespace {

using testing::run_with_stack;

constexpr std::size_t kSmallStack = std::size_t{64} << 10;

struct Form {
    const char* name;
    std::string prefix, open, middle, close, suffix;
    std::size_t level_at = 0;  // where in `open` its level begins
    std::string query(std::size_t levels) const {
        std::string out = prefix;
        for (std::size_t i = 0; i < levels; ++i) out += open;
        out += middle;
        for (std::size_t i = 0; i < levels; ++i) out += close;
        return out + suffix;
    }
    // Where the level past the bound begins.
    std::uint32_t past_bound() const {
        return static_cast<std::uint32_t>(prefix.size() + kMaxNestingDepth * open.size() +
                                          level_at);
    }
};

void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

const Form kForms[] = {
    {"parentheses", "RETURN ", "(", "1", ")", ""},
    {"lists", "RETURN ", "[", "1", "]", ""},
    {"maps", "RETURN ", "{a: ", "1", "}", ""},
    {"function calls", "RETURN ", "f(1, ", "1", ")", ""},
    {"subscripts", "RETURN ", "x[", "0", "]", "", 1},
    {"slices", "RETURN ", "x[..", "0", "]", "", 1},
    {"CASE", "RETURN ", "CASE WHEN true THEN ", "1", " END", ""},
    {"list comprehensions", "RETURN ", "[x IN ", "xs", " | x]", ""},
    {"pattern comprehensions", "RETURN ", "[(a)-->(b) | ", "1", "]", ""},
    {"pattern comprehensions in node maps", "RETURN ", "[(a)-->(b {p: ", "1", "}) | b]", ""},
    {"quantifiers", "RETURN ", "any(x IN xs WHERE ", "true", ")", ""},
    {"reduce", "RETURN ", "reduce(s = 0, x IN ", "xs", " | s)", ""},
    {"shortestPath", "MATCH p = ", "shortestPath((a {p: ", "1", "})-->(b))", " RETURN p"},
    {"EXISTS", "MATCH (n) WHERE ", "EXISTS { (n {a: ", "1", "}) }", " RETURN n"},
    {"COUNT", "RETURN ", "COUNT { RETURN ", "1", " }", ""},
    {"COUNT with a pattern map", "RETURN ", "COUNT { MATCH (n {a: ", "1", "}) RETURN n }", ""},
    {"COLLECT", "RETURN ", "COLLECT { RETURN ", "1", " }", ""},
    {"CALL", "", "CALL { ", "RETURN 1", " }", ""},
    {"FOREACH", "", "FOREACH (x IN xs | ", "CREATE (n)", ")", ""},
    // The checks copy a MERGE pattern whole.
    {"MERGE maps", "MERGE (n {a: ", "[(b {p: ", "1", "})-->() | 1]", "})"},
};

const Schema& schema() {
    static const Schema s = [] {
        Schema out;
        out.set_node("A", PropertySet{"a"});
        return out;
    }();
    return s;
}

constexpr std::string_view kLevelStop = "query nests too deeply (more than 100 levels)";
constexpr std::string_view kStackStop = "query nests too deeply for this thread's stack";

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class NestingForm : public ::testing::TestWithParam<Form> {};

TEST_P(NestingForm, HundredLevelsPassEveryStage) {
    const std::string query = GetParam().query(kMaxNestingDepth);
    ParseStats stats;
    ParseOutcome outcome = parse_cypher(Rule::cypher, query, &stats);
    ASSERT_TRUE(std::holds_alternative<ParseTree>(outcome))
        << syntax_error_text(std::get<GrammarError>(outcome));
    EXPECT_EQ(stats.max_depth, kMaxNestingDepth);
    EXPECT_TRUE(std::holds_alternative<Statement>(parse_statement(query)));
    EXPECT_EQ(validate_query(query, schema()).syntax_errors().size(), 0u);
}

TEST_P(NestingForm, TheHundredAndFirstLevelStopsWhereItBegins) {
    const std::string query = GetParam().query(kMaxNestingDepth + 1);
    ParseOutcome outcome = parse_cypher(Rule::cypher, query);
    ASSERT_TRUE(std::holds_alternative<GrammarError>(outcome));
    const GrammarError& error = std::get<GrammarError>(outcome);
    EXPECT_TRUE(error.too_deep);
    EXPECT_FALSE(error.out_of_stack);
    EXPECT_EQ(error.position, GetParam().past_bound());
    const ValidationResult result = validate_query(query, schema());
    ASSERT_EQ(result.diagnostics.size(), 1u);
    const Diagnostic& d = result.diagnostics[0];
    EXPECT_EQ(d.code, DiagnosticCode::ParseError);
    EXPECT_TRUE(ends_with(d.message, kLevelStop)) << d.message;
    ASSERT_TRUE(d.position.has_value());
    EXPECT_EQ(d.position->column, GetParam().past_bound() + 1);
}

// Whatever stage the stack runs out in, the answer is a result or one of the
// two stops; the tree is also freed on that thread.
TEST_P(NestingForm, SmallStackGivesAResultOrTheOrderlyError) {
    for (std::size_t levels : {std::size_t{100}, std::size_t{101}, std::size_t{1000}}) {
        const std::string query = GetParam().query(levels);
        bool finished = false;
        run_with_stack(kSmallStack, [&] {
            ParseOutcome outcome = parse_cypher(Rule::cypher, query);
            if (const auto* error = std::get_if<GrammarError>(&outcome)) {
                EXPECT_TRUE(error->too_deep) << syntax_error_text(*error);
                EXPECT_TRUE(error->out_of_stack || levels > kMaxNestingDepth);
                EXPECT_TRUE(ends_with(syntax_error_text(*error),
                                      error->out_of_stack ? kStackStop : kLevelStop));
            } else {
                EXPECT_LE(levels, kMaxNestingDepth);
            }
            auto built = parse_statement(query);
            if (const auto* error = std::get_if<CypherError>(&built)) {
                const std::string shown = error->display();
                EXPECT_TRUE(ends_with(shown, kStackStop) || ends_with(shown, kLevelStop)) << shown;
            }
            const ValidationResult result = validate_query(query, schema());
            for (const std::string& message : result.syntax_errors()) {
                EXPECT_TRUE(ends_with(message, kStackStop) || ends_with(message, kLevelStop))
                    << message;
            }
            if (levels > kMaxNestingDepth) {
                EXPECT_FALSE(result.syntax_errors().empty());
            }
            finished = true;
        });
        EXPECT_TRUE(finished) << levels << " levels";
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, NestingForm, ::testing::ValuesIn(kForms),
                         testing_support::ByContent());

// The floor lies below the running frame and within the thread's own stack
// (a reused stack may be larger than the one asked for), on the main thread
// and on new threads alike.
TEST(StackFloor, LiesWithinTheThreadsStack) {
    constexpr std::uintptr_t kLargestStack = std::uintptr_t{64} << 20;
    const auto frame = [] { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); };
    EXPECT_LT(stack_floor(), frame());
    EXPECT_LT(frame() - stack_floor(), kLargestStack);
    for (std::size_t size : {std::size_t{1} << 20, std::size_t{4} << 20}) {
        run_with_stack(size, [&] {
            const std::uintptr_t floor = stack_floor();
            EXPECT_LT(floor, frame());
            EXPECT_LT(frame() - floor, kLargestStack);
            EXPECT_EQ(stack_floor(), floor);  // learned once
        });
    }
}

// A stop for the stack is no level error: a shallow query still passes on a
// small thread, so the guard measures what is left, not a count.
TEST(SmallStack, ShallowQueriesStillPass) {
    run_with_stack(kStackMargin + kSmallStack, [] {
        const ValidationResult result = validate_query("MATCH (n:A) RETURN n.a", schema());
        EXPECT_TRUE(result.is_valid) << (result.errors().empty() ? "" : result.errors()[0]);
    });
}

}  // namespace
}  // namespace tarnwick
