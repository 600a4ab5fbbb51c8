// Shared schema and helpers of the validator tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "parser/syntax/ast.h"
#include "schema/schema.h"
#include "support/schemas.h"
#include "validator/validate.h"

namespace tarnwick::testing_support {

// One expected finding: code string and exact message.
struct Finding {
    std::string code;
    std::string message;

    bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Finding& f) {
    return out << f.code << " \"" << f.message << "\"";
}

inline std::vector<Finding> findings(const ValidationResult& result) {
    std::vector<Finding> out;
    for (const Diagnostic& d : result.diagnostics) {
        out.push_back({std::string(code_string(d.code)), d.message});
    }
    return out;
}

inline std::vector<Finding> findings(const std::string& query,
                                     const Schema& schema = people_movies_robots()) {
    return findings(validate_query(query, schema));
}

// A query and every finding it must raise, in order.
struct QueryCase {
    std::string query;
    std::vector<Finding> expected;
};

inline std::ostream& operator<<(std::ostream& out, const QueryCase& c) { return out << c.query; }

}  // namespace tarnwick::testing_support
