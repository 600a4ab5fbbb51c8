// parse_query and the QueryInfo class it returns.
#pragma once

#include "bindings/binding.h"
#include "parser/syntax/query_info.h"

namespace tarnwick::bindings {

extern NativeClass<QueryInfo> query_info_class;
extern PyMethodDef parse_query_def;

}  // namespace tarnwick::bindings
