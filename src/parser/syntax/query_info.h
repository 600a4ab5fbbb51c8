// What a query uses, found without a schema: the walk behind parse_query.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/syntax/ast.h"

namespace tarnwick {

// The three lists are sorted by bytes without duplicates, and empty when the
// query did not parse or its walk stopped.
struct QueryInfo {
    bool is_valid = false;
    std::vector<std::string> errors;
    std::vector<std::string> labels_used;
    std::vector<std::string> rel_types_used;
    std::vector<std::string> properties_used;
};

// Parses `query` and collects the labels, types and keys of its reading and
// updating patterns, MATCH WHERE conditions and RETURN items. A query that
// does not parse gives its displayed error; never throws for a bad query.
QueryInfo query_info(std::string_view query);
// The same over a statement already built. Where the thread's stack runs low
// the walk stops with the builder's stack-stop error.
QueryInfo query_info(const Statement& statement);

}  // namespace tarnwick
