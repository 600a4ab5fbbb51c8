/*
 * Defines the Python class Schema. The constructor and from_dict both check that they received
 * dicts and hand them to schema_from_dicts, and from_json goes through schema_from_json. Methods
 * that take one string share with_text, and methods that take no arguments share the reader
 * template, which pairs each exporter with an adapter that returns a Ref. Every entry borrows the
 * stored Schema through schema_class.shared for the length of one call. merge and both factory
 * methods return a new object, and the original schemas stay unchanged.
 */
#include "bindings/py_schema.h"

#include <string>

#include "bindings/py_schema_dict.h"

namespace tarnwick::bindings {
namespace {

// --- docstrings ---------------------------------------------------------------------------

constexpr const char* kClassDoc = "Schema(nodes, relationships)\n--\n\n";

// Each docstring starts with a signature line followed by "--" and a blank line, which CPython
// reads as the method's __text_signature__.
constexpr const char* kFromDictDoc =
    "from_dict(d)\n--\n\n"
    "Create a Schema from a plain Python dict, such as one exported by to_dict().\n\n"
    "Example::\n\n"
    "    schema = Schema.from_dict({\n"
    "        'nodes': {'Person': ['name', 'age'], 'Movie': ['title']},\n"
    "        'relationships': {'ACTED_IN': ('Person', 'Movie', ['role'])},\n"
    "    })";

constexpr const char* kFromJsonDoc =
    "from_json(json_str)\n--\n\n"
    "Deserialise a Schema from a JSON string produced by to_json().\n\n"
    "Example::\n\n"
    "    text = schema.to_json()\n"
    "    restored = Schema.from_json(text)";

constexpr const char* kNodePropertiesDoc =
    "node_properties($self, label)\n--\n\n"
    "Return the list of properties declared for a node label (sorted; empty for an unknown "
    "label).";

constexpr const char* kRelPropertiesDoc =
    "rel_properties($self, rel_type)\n--\n\n"
    "Return the list of properties declared for a relationship type (sorted; empty for an "
    "unknown type).";

constexpr const char* kRelEndpointsDoc =
    "rel_endpoints($self, rel_type)\n--\n\n"
    "Return (src_label, tgt_label) for a relationship type, or None when the schema lacks the "
    "type.";

constexpr const char* kToDictDoc =
    "to_dict($self)\n--\n\n"
    "Export the schema as a plain Python dict compatible with the Schema constructor: "
    "Schema(**d) and Schema.from_dict(d) both accept it.";

constexpr const char* kToJsonDoc =
    "to_json($self)\n--\n\n"
    "Serialise the schema to a JSON string that can be stored, transmitted and later restored "
    "with Schema.from_json().\n\n"
    "Example::\n\n"
    "    text = schema.to_json()\n"
    "    same = Schema.from_json(text)\n"
    "    assert same.to_dict() == schema.to_dict()";

constexpr const char* kMergeDoc =
    "merge($self, other)\n--\n\n"
    "Return a new Schema that is the union of self and other.\n\n"
    "Labels and relationship types of both are combined. Where a label or type exists in "
    "both, the property sets are united so that no declared property is lost; a shared "
    "relationship type keeps the endpoint labels of self. Neither schema changes.\n\n"
    "Example: merging a schema with Person and KNOWS into one with Movie and ACTED_IN gives a "
    "schema with Person, Movie, KNOWS and ACTED_IN.";

constexpr const char* kToPromptDoc =
    "to_prompt($self)\n--\n\n"
    "Return a human-readable representation of the schema for language-model prompts, "
    "suitable for a system prompt that tells the model which labels, relationship types and "
    "properties exist.\n\n"
    "Example output::\n\n"
    "    Graph Schema\n"
    "    ============\n"
    "\n"
    "    Nodes\n"
    "    -----\n"
    "      :Movie                       title\n"
    "      :Person                      age, name\n"
    "\n"
    "    Relationships\n"
    "    -------------\n"
    "      :ACTED_IN                    (Person)-->(Movie)   role";

constexpr const char* kToMarkdownDoc =
    "to_markdown($self)\n--\n\n"
    "Return the schema formatted as Markdown tables, useful for contexts that render "
    "Markdown, documentation or README sections.\n\n"
    "Example output::\n\n"
    "    ### Nodes\n"
    "\n"
    "    | Label | Properties |\n"
    "    |---|---|\n"
    "    | :Movie | title |\n"
    "    | :Person | age, name |\n"
    "\n"
    "    ### Relationships\n"
    "\n"
    "    | Type | Source \u2192 Target | Properties |\n"
    "    |---|---|---|\n"
    "    | :ACTED_IN | :Person \u2192 :Movie | role |";

constexpr const char* kToCypherContextDoc =
    "to_cypher_context($self)\n--\n\n"
    "Return the schema as inline Cypher patterns, often the most natural form for models "
    "that know Cypher.\n\n"
    "Example output::\n\n"
    "    // Node labels and their properties\n"
    "    (:Movie {title})\n"
    "    (:Person {age, name})\n"
    "\n"
    "    // Relationship types\n"
    "    (:Person)-[:ACTED_IN {role}]->(:Movie)";

// --- entries ------------------------------------------------------------------------------

PyObject* schema_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    // A construct slot, so it takes the usual args tuple and kwargs dict; both are read only
    // through params.match.
    return trap([&] {
        static const Parameters<2> params{"Schema.__new__()", {"nodes", "relationships"}};
        auto [nodes, relationships] = params.match(args, kwargs);
        // The type of each argument is checked before any conversion starts, so a non-dict fails
        // with its own parameter name.
        dict_argument(nodes, "nodes");
        dict_argument(relationships, "relationships");
        // Passing `type` makes Schema subclasses build instances of the subclass.
        return schema_class.wrap(schema_from_dicts(nodes, relationships), type).release();
    });
}

// A dict entry of `d` read directly (no item methods of a subclass), held while in use.
Ref dict_entry(PyObject* d, const char* key) {
    // The key must be a str object for the dict lookup.
    Ref name = checked(PyUnicode_FromString(key));
    // Returns a borrowed reference, or NULL both when the key is missing and when comparing keys
    // raised; PyErr_Occurred tells the two cases apart.
    PyObject* found = PyDict_GetItemWithError(d, name.get());
    if (found == nullptr) {
        if (PyErr_Occurred()) throw PythonError{};  // raised by a key's own __eq__
        // For example, from_dict({'nodes': {}}) raises KeyError "'relationships' key missing from
        // dict".
        throw_error(PyExc_KeyError, std::string("'") + key + "' key missing from dict");
    }
    // A strong reference is taken before any later step, so the entry stays alive even if d is
    // changed afterwards.
    Ref entry = Ref::borrow(found);
    // PyDict_Check also accepts dict subclasses.
    if (!PyDict_Check(found)) {
        throw_error(PyExc_TypeError, std::string("'") + key + "' must be a dict");
    }
    return entry;
}

// "nodes" is read before "relationships", so when both are missing the error names nodes. The
// result is built through new_schema_object without a type, so it is a plain Schema even when
// called on a subclass.
PyObject* schema_from_dict(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return trap([&] {
        static const Parameters<1> params{"Schema.from_dict()", {"d"}};
        auto [d] = params.match(args, nargs, kwnames);
        dict_argument(d, "d");
        Ref nodes = dict_entry(d, "nodes");
        Ref relationships = dict_entry(d, "relationships");
        return new_schema_object(schema_from_dicts(nodes.get(), relationships.get())).release();
    });
}

// A failed parse becomes ValueError with the reader's own message appended after "Invalid Schema
// JSON: "; on success the parsed schema is moved into the new object.
PyObject* schema_from_json_entry(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                 PyObject* kwnames) {
    return trap([&] {
        static const Parameters<1> params{"Schema.from_json()", {"json_str"}};
        auto [json_str] = params.match(args, nargs, kwnames);
        SchemaJsonResult read = tarnwick::schema_from_json(text_argument(json_str, "json_str"));
        if (!read.ok()) throw_error(PyExc_ValueError, "Invalid Schema JSON: " + read.error);
        return new_schema_object(std::move(*read.schema)).release();
    });
}

// Methods taking one text parameter: match, borrow self, convert, run `body`.
template <typename Body>
PyObject* with_text(const Parameters<1>& params, PyObject* self, PyObject* const* args,
                    Py_ssize_t nargs, PyObject* kwnames, Body body) {
    // Arguments are matched before self is borrowed; the parameter's own name goes to
    // text_argument so a conversion error names it.
    return trap([&] {
        auto [argument] = params.match(args, nargs, kwnames);
        Shared<Schema> schema = schema_class.shared(self);
        // body returns an owned Ref, and release() hands that reference to the interpreter.
        return body(*schema, text_argument(argument, params.names[0])).release();
    });
}

PyObject* schema_has_node_label(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                PyObject* kwnames) {
    static const Parameters<1> params{"Schema.has_node_label()", {"label"}};
    return with_text(
        params, self, args, nargs, kwnames,
        [](const Schema& s, std::string_view label) { return to_python(s.has_node_label(label)); });
}

PyObject* schema_has_rel_type(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                              PyObject* kwnames) {
    static const Parameters<1> params{"Schema.has_rel_type()", {"rel_type"}};
    return with_text(params, self, args, nargs, kwnames,
                     [](const Schema& s, std::string_view rel_type) {
                         return to_python(s.has_rel_type(rel_type));
                     });
}

PyObject* schema_node_properties(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                 PyObject* kwnames) {
    static const Parameters<1> params{"Schema.node_properties()", {"label"}};
    return with_text(params, self, args, nargs, kwnames,
                     [](const Schema& s, std::string_view label) {
                         return text_list(s.node_properties(label));
                     });
}

PyObject* schema_rel_properties(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                PyObject* kwnames) {
    static const Parameters<1> params{"Schema.rel_properties()", {"rel_type"}};
    return with_text(params, self, args, nargs, kwnames,
                     [](const Schema& s, std::string_view rel_type) {
                         return text_list(s.rel_properties(rel_type));
                     });
}

// An unknown type gives None; a known one gives a 2-tuple (source label, target label).
PyObject* schema_rel_endpoints(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                               PyObject* kwnames) {
    static const Parameters<1> params{"Schema.rel_endpoints()", {"rel_type"}};
    return with_text(params, self, args, nargs, kwnames,
                     [](const Schema& s, std::string_view rel_type) {
                         auto endpoints = s.rel_endpoints(rel_type);
                         if (!endpoints) return none();
                         Ref pair = result(PyTuple_New(2));
                         // PyTuple_SET_ITEM steals each reference, and both slots are filled
                         // before the tuple is returned.
                         PyTuple_SET_ITEM(pair.get(), 0, to_python(endpoints->first).release());
                         PyTuple_SET_ITEM(pair.get(), 1, to_python(endpoints->second).release());
                         return pair;
                     });
}

PyObject* schema_merge(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return trap([&] {
        static const Parameters<1> params{"Schema.merge()", {"other"}};
        auto [other] = params.match(args, nargs, kwnames);
        Shared<Schema> schema = schema_class.shared(self);
        // other must be a Schema; any other type raises TypeError naming the parameter "other".
        Shared<Schema> other_schema = extract_schema_argument(other, "other");
        // merge builds a new value from the two borrowed ones, so neither self nor other changes.
        return new_schema_object(merge(*schema, *other_schema)).release();
    });
}

// Methods without parameters: borrow self and convert what `Read` gives.
template <Ref (*Read)(const Schema&)>
PyObject* reader(PyObject* self, PyObject*) {
    return trap([&] {
        Shared<Schema> schema = schema_class.shared(self);
        return Read(*schema).release();
    });
}

// Each adapter turns one Schema query into an owned Ref in the form reader expects.
Ref node_labels_of(const Schema& s) { return text_list(s.node_labels()); }
Ref rel_types_of(const Schema& s) { return text_list(s.rel_types()); }
Ref json_of(const Schema& s) { return to_python(schema_to_json(s)); }
Ref prompt_of(const Schema& s) { return to_python(to_prompt(s)); }
Ref markdown_of(const Schema& s) { return to_python(to_markdown(s)); }
Ref cypher_context_of(const Schema& s) { return to_python(to_cypher_context(s)); }

// Shows only label and type names, not properties or endpoints.
PyObject* schema_repr(PyObject* self) {
    return trap([&] {
        Shared<Schema> schema = schema_class.shared(self);
        std::string out = "Schema(nodes=" + quoted_list(schema->node_labels()) +
                          ", relationships=" + quoted_list(schema->rel_types()) + ")";
        return to_python(out).release();
    });
}

// from_dict and from_json are static methods with no self; the readers are registered as
// no-argument methods; the table ends with end_of_methods.
PyMethodDef schema_methods[] = {
    static_method("from_dict", schema_from_dict, kFromDictDoc),
    static_method("from_json", schema_from_json_entry, kFromJsonDoc),
    method_noargs("node_labels", reader<node_labels_of>, "node_labels($self)\n--\n\n"),
    method_noargs("rel_types", reader<rel_types_of>, "rel_types($self)\n--\n\n"),
    method("has_node_label", schema_has_node_label, "has_node_label($self, label)\n--\n\n"),
    method("has_rel_type", schema_has_rel_type, "has_rel_type($self, rel_type)\n--\n\n"),
    method("node_properties", schema_node_properties, kNodePropertiesDoc),
    method("rel_properties", schema_rel_properties, kRelPropertiesDoc),
    method("rel_endpoints", schema_rel_endpoints, kRelEndpointsDoc),
    method_noargs("to_dict", reader<schema_to_dict>, kToDictDoc),
    method_noargs("to_json", reader<json_of>, kToJsonDoc),
    method("merge", schema_merge, kMergeDoc),
    method_noargs("to_prompt", reader<prompt_of>, kToPromptDoc),
    method_noargs("to_markdown", reader<markdown_of>, kToMarkdownDoc),
    method_noargs("to_cypher_context", reader<cypher_context_of>, kToCypherContextDoc),
    end_of_methods,
};

}  // namespace

// No attributes table (nullptr); the construct slot routes Schema(nodes, relationships) through
// schema_new.
NativeClass<Schema> schema_class{"Schema", kClassDoc, schema_methods, nullptr,
                                 ClassSlots{.construct = schema_new, .repr = schema_repr}};

Ref new_schema_object(Schema&& value) { return schema_class.wrap(std::move(value)); }

Shared<Schema> extract_schema_argument(PyObject* object, const char* name) {
    // argument(name, ...) wraps the borrow so that a wrong type is reported under the parameter's
    // name.
    return argument(name, [&] { return schema_class.shared(object); });
}

}  // namespace tarnwick::bindings
