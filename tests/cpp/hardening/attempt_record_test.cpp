// Nested brackets that the grammar tries several ways at one position: the
// record of failed attempts must stay small however deep the nesting (it once
// doubled per level: a few hundred bytes of query took gigabytes). Each parse
// runs in a forked child so that its peak memory can be read on its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <variant>

#include "parser/grammar/parse.h"
#include "parser/syntax/parse_entries.h"

namespace tarnwick {
namespace {

std::string repeated(const std::string& piece, int times) {
    std::string q = "RETURN ";
    for (int i = 0; i < times; ++i) q += piece;
    return q;
}

long peak_kib_of_child(const std::string& query) {
    const pid_t child = fork();
    if (child == 0) {
        const bool parsed = std::holds_alternative<ParseTree>(parse_cypher(Rule::cypher, query));
        const bool built = std::holds_alternative<Statement>(parse_statement(query));
        _exit(parsed || built ? 3 : 0);  // every one of these texts is rejected
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -2;
    return usage.ru_maxrss;
}

TEST(AttemptRecord, NestedAlternativesStaySmall) {
    const long baseline = peak_kib_of_child("RETURN");
    ASSERT_GT(baseline, 0);
    // At 8 levels the first took over 100 MB and doubled per level; the deeper
    // runs are only tried once the shallow one shows the growth is gone.
    const std::string pieces[] = {"[x IN [y IN a[ ", "[x [x9 ", "[x IN a[", "[y IN a[ ["};
    for (int times : {8, 16}) {
        for (const std::string& piece : pieces) {
            const long peak = peak_kib_of_child(repeated(piece, times));
            ASSERT_GT(peak, 0) << piece << " x " << times;
            ASSERT_LT(peak - baseline, 64 * 1024) << piece << " x " << times;
        }
    }
}

}  // namespace
}  // namespace tarnwick
