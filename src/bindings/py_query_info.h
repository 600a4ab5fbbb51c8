// parse_query and the QueryInfo class it returns.
#pragma once

#include <string>
#include <vector>

#include "bindings/binding.h"

namespace tarnwick::bindings {

// What parse_query found. The three lists are sorted by bytes without duplicates, and empty
// when the query did not parse.
struct QueryInfo {
    bool is_valid = false;
    std::vector<std::string> errors;
    std::vector<std::string> labels_used;
    std::vector<std::string> rel_types_used;
    std::vector<std::string> properties_used;
};

// Parses `query` and collects the labels, types and keys of its reading and
// updating patterns, MATCH WHERE conditions and RETURN items.
QueryInfo query_info(std::string_view query);

extern NativeClass<QueryInfo> query_info_class;
extern PyMethodDef parse_query_def;

}  // namespace tarnwick::bindings
