/*
 * Defines the Python class ValidationResult around a ValidationResult value. Every attribute
 * access borrows the value through validation_result_class.shared and builds new Python objects,
 * so the stored result is never changed from Python. The same data has three shapes: attributes
 * hold ValidationDiagnostic objects, to_dict holds only plain dicts and lists, and to_json gives a
 * string with the same keys. bool() follows is_valid and len() returns the stored error_count.
 */
#include "bindings/py_results.h"

#include <string>
#include <utility>

#include "bindings/py_diagnostic.h"
#include "util/json_writer.h"

namespace tarnwick::bindings {

namespace {

// A new list of new str objects: the messages of `which`, read from the diagnostics.
Ref message_list(const ValidationResult& r, MessageList which) {
    // The list is sized from r.count(which) and then filled by for_each_message, which must visit
    // exactly that many messages: PyList_SET_ITEM checks no bounds, and an unfilled slot would
    // stay NULL.
    Ref list = result(PyList_New(static_cast<Py_ssize_t>(r.count(which))));
    Py_ssize_t index = 0;
    r.for_each_message(which, [&](const std::string& message) {
        // PyList_SET_ITEM steals the reference, so release() passes ownership to the list.
        PyList_SET_ITEM(list.get(), index++, to_python(message).release());
    });
    return list;
}

Ref diagnostics_list(const ValidationResult& r) {
    Ref list = result(PyList_New(static_cast<Py_ssize_t>(r.diagnostics.size())));
    for (std::size_t i = 0; i < r.diagnostics.size(); ++i) {
        // Each diagnostic is copied, because r is const and the new object owns its own value.
        Ref object = validation_diagnostic_class.wrap(Diagnostic(r.diagnostics[i]));
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), object.release());
    }
    return list;
}

// The keys match the attribute names; diagnostics become dicts through diagnostic_to_dict rather
// than ValidationDiagnostic objects, so the result holds only plain Python values.
Ref result_to_dict(const ValidationResult& r) {
    Ref dict = result(PyDict_New());
    set_item(dict.get(), "is_valid", to_python(r.is_valid));
    set_item(dict.get(), "errors", message_list(r, MessageList::Errors));
    set_item(dict.get(), "syntax_errors", message_list(r, MessageList::SyntaxErrors));
    set_item(dict.get(), "semantic_errors", message_list(r, MessageList::SemanticErrors));
    set_item(dict.get(), "warnings", message_list(r, MessageList::Warnings));
    // Per the fixed_query docstring, this is None when no corrected query exists.
    set_item(dict.get(), "fixed_query", optional_text(r.fixed_query));
    Ref diagnostics = result(PyList_New(static_cast<Py_ssize_t>(r.diagnostics.size())));
    for (std::size_t i = 0; i < r.diagnostics.size(); ++i) {
        Ref item = diagnostic_to_dict(r.diagnostics[i]);
        PyList_SET_ITEM(diagnostics.get(), static_cast<Py_ssize_t>(i), item.release());
    }
    set_item(dict.get(), "diagnostics", diagnostics);
    return dict;
}

// Writes the messages of one list in the order for_each_message visits them, the same order
// message_list uses.
void write_texts(JsonWriter& json, const ValidationResult& r, MessageList which) {
    json.begin_array();
    r.for_each_message(which, [&](const std::string& message) { json.string(message); });
    json.end_array();
}

// Keys are sorted by the writer; absent diagnostic fields leave their keys out.
std::string result_to_json(const ValidationResult& r) {
    JsonWriter json;
    json.begin_object(true);
    json.key("is_valid").boolean(r.is_valid);
    json.key("errors");
    write_texts(json, r, MessageList::Errors);
    json.key("syntax_errors");
    write_texts(json, r, MessageList::SyntaxErrors);
    json.key("semantic_errors");
    write_texts(json, r, MessageList::SemanticErrors);
    json.key("warnings");
    write_texts(json, r, MessageList::Warnings);
    json.key("fixed_query");
    // The key is always written; an absent correction becomes JSON null rather than a missing key.
    if (r.fixed_query) {
        json.string(*r.fixed_query);
    } else {
        json.null();
    }
    json.key("diagnostics").begin_array();
    for (const Diagnostic& diagnostic : r.diagnostics) write_diagnostic(json, diagnostic);
    json.end_array();
    json.end_object();
    return json.take();
}

// Templated on the list kind, so each table entry below is its own getter with no runtime switch.
template <MessageList Which>
PyObject* result_texts(PyObject* self, void*) {
    return trap(
        [&] { return message_list(*validation_result_class.shared(self), Which).release(); });
}

PyObject* result_is_valid(PyObject* self, void*) {
    return trap(
        [&] { return to_python(validation_result_class.shared(self)->is_valid).release(); });
}

PyObject* result_fixed_query(PyObject* self, void*) {
    return trap([&] {
        auto r = validation_result_class.shared(self);
        return optional_text(r->fixed_query).release();
    });
}

PyObject* result_diagnostics(PyObject* self, void*) {
    return trap([&] { return diagnostics_list(*validation_result_class.shared(self)).release(); });
}

PyObject* result_to_dict_method(PyObject* self, PyObject*) {
    return trap([&] { return result_to_dict(*validation_result_class.shared(self)).release(); });
}

PyObject* result_to_json_method(PyObject* self, PyObject*) {
    return trap([&] {
        std::string text = result_to_json(*validation_result_class.shared(self));
        return to_python(text).release();
    });
}

// Only is_valid and errors are shown; warnings and diagnostics are left out.
PyObject* result_repr(PyObject* self) {
    return trap([&] {
        auto r = validation_result_class.shared(self);
        std::string text = "ValidationResult(is_valid=";
        text += r->is_valid ? "true" : "false";
        text += ", errors=" + quoted_list(r->errors()) + ")";
        return to_python(text).release();
    });
}

int result_truth(PyObject* self) {
    return trap([&] { return validation_result_class.shared(self)->is_valid ? 1 : 0; });
}

// len() reports the stored error_count field, read directly from the value rather than counted
// from any list.
Py_ssize_t result_length(PyObject* self) {
    return trap(
        [&] { return static_cast<Py_ssize_t>(validation_result_class.shared(self)->error_count); });
}

// is_valid carries no docstring (nullptr).
PyGetSetDef result_attributes[] = {
    attribute("is_valid", result_is_valid, nullptr),
    attribute("errors", result_texts<MessageList::Errors>,
              "All errors (syntax + semantic combined)."),
    attribute("syntax_errors", result_texts<MessageList::SyntaxErrors>,
              "Parse/syntax errors only."),
    attribute("semantic_errors", result_texts<MessageList::SemanticErrors>,
              "Schema-level semantic errors only."),
    attribute("warnings", result_texts<MessageList::Warnings>,
              "Advisory warnings: not errors; the query still runs but may be slow or "
              "incorrect."),
    attribute("fixed_query", result_fixed_query,
              "Automatically corrected query when all errors are fixable, or None."),
    attribute("diagnostics", result_diagnostics,
              "Structured diagnostics with error codes, suggestions and positions."),
    end_of_attributes,
};

PyMethodDef result_methods[] = {
    method_noargs("to_dict", result_to_dict_method,
                  "to_dict($self)\n--\n\nReturns the result as a plain Python dict."),
    method_noargs("to_json", result_to_json_method,
                  "to_json($self)\n--\n\nReturns the result as a compact JSON string."),
    end_of_methods,
};

}  // namespace

// No class docstring (nullptr); the length slot lets len() work on a result.
NativeClass<ValidationResult> validation_result_class{
    "ValidationResult",
    nullptr,
    result_methods,
    result_attributes,
    {.repr = result_repr, .truth = result_truth, .length = result_length}};

// Moves the value into the new object, so the caller's value is left moved-from.
Ref new_validation_result_object(ValidationResult&& value) {
    return validation_result_class.wrap(std::move(value));
}

}  // namespace tarnwick::bindings
