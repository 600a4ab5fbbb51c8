/*
 * Exposes parse_query, which reads a query string without any schema and returns a Python
 * QueryInfo object that owns the resulting QueryInfo value. The getters, the truth slot and repr
 * all borrow that value through query_info_class.shared for the length of one call and build fresh
 * Python objects from it. A QueryInfo is true exactly when its is_valid field is set, so `if
 * parse_query(q):` tests syntax alone. The class has attributes and slots but no methods table.
 */
#include "bindings/py_query_info.h"

#include <string>
#include <utility>

namespace tarnwick::bindings {

namespace {

PyObject* info_is_valid(PyObject* self, void*) {
    return trap([&] { return to_python(query_info_class.shared(self)->is_valid).release(); });
}

// One getter serves each of the four string-list fields: Field is a pointer to a member of
// QueryInfo, and `(*info).*Field` selects that member, so each table entry below instantiates its
// own copy.
template <auto Field>
PyObject* info_texts(PyObject* self, void*) {
    return trap([&] {
        auto info = query_info_class.shared(self);
        // A new list is built on every access, so changing the returned list never changes the
        // stored QueryInfo.
        return text_list((*info).*Field).release();
    });
}

int info_truth(PyObject* self) {
    return trap([&] { return query_info_class.shared(self)->is_valid ? 1 : 0; });
}

// Gives validity and all four lists in a fixed order, for example QueryInfo(is_valid=true,
// labels=[...], rel_types=[...], properties=[...], errors=[]).
PyObject* info_repr(PyObject* self) {
    return trap([&] {
        auto info = query_info_class.shared(self);
        std::string text = "QueryInfo(is_valid=";
        text += info->is_valid ? "true" : "false";
        text += ", labels=" + quoted_list(info->labels_used);
        text += ", rel_types=" + quoted_list(info->rel_types_used);
        text += ", properties=" + quoted_list(info->properties_used);
        text += ", errors=" + quoted_list(info->errors) + ")";
        return to_python(text).release();
    });
}

PyObject* parse_query(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return trap([&] {
        // Built once, on the first call; the single parameter can be passed by position or as
        // query=.
        static const Parameters<1> params{"parse_query()", {"query"}};
        auto [query] = params.match(args, nargs, kwnames);
        // query_info works on the text alone, so labels and properties appear in the result
        // whether or not any schema declares them.
        QueryInfo info = query_info(text_argument(query, "query"));
        // The value is moved into the new Python object, which from then on owns it.
        return query_info_class.wrap(std::move(info)).release();
    });
}

using Q = QueryInfo;

// The table must end with end_of_attributes.
PyGetSetDef info_attributes[] = {
    attribute("is_valid", info_is_valid, "True if the query is syntactically valid."),
    attribute("errors", info_texts<&Q::errors>, "Syntax error messages (empty if valid)."),
    attribute("labels_used", info_texts<&Q::labels_used>, "Node labels referenced in the query."),
    attribute("rel_types_used", info_texts<&Q::rel_types_used>,
              "Relationship types referenced in the query."),
    attribute("properties_used", info_texts<&Q::properties_used>,
              "Property keys accessed in the query (e.g. ['name', 'age'])."),
    end_of_attributes,
};

}  // namespace

// The third argument is the methods table; nullptr gives QueryInfo no methods.
NativeClass<QueryInfo> query_info_class{
    "QueryInfo",
    "Information extracted from a parsed Cypher query, without a schema.",
    nullptr,
    info_attributes,
    {.repr = info_repr, .truth = info_truth}};

PyMethodDef parse_query_def = method(
    "parse_query", parse_query,
    "parse_query(query)\n--\n\n"
    "Parses a Cypher query and returns structural information without requiring a schema.\n\n"
    "Example:\n"
    "    info = parse_query(\"MATCH (p:Person)-[:ACTED_IN]->(m:Movie) RETURN p.name\")\n"
    "    info.is_valid        # True\n"
    "    info.labels_used     # ['Movie', 'Person']\n"
    "    info.rel_types_used  # ['ACTED_IN']\n"
    "    info.properties_used # ['name']");

}  // namespace tarnwick::bindings
