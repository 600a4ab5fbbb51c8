#include "bindings/py_results.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "util/json_writer.h"

namespace tarnwick::bindings {

namespace {

// --- ValidationDiagnostic -----------------------------------------------------------------

// One field as Python and JSON show it: a text, a number, or absent (None in Python, left
// out of JSON).
using FieldValue = std::variant<std::monostate, std::string_view, std::uint32_t>;

struct DiagnosticField {
    std::string_view name;  // a literal: data() ends in a null
    const char* doc;
    FieldValue (*read)(const Diagnostic&);
};

template <std::string Suggestion::*Part>
FieldValue suggestion_part(const Diagnostic& d) {
    if (!d.suggestion) return {};
    return std::string_view((*d.suggestion).*Part);
}

template <std::uint32_t DiagnosticPosition::*Part>
FieldValue position_part(const Diagnostic& d) {
    if (!d.position) return {};
    return (*d.position).*Part;
}

// The attributes in this order, and the keys of to_dict in this order; to_json sorts them.
constexpr DiagnosticField kDiagnosticFields[] = {
    {"code", "Short error code, e.g. E201.",
     [](const Diagnostic& d) -> FieldValue { return code_string(d.code); }},
    {"code_name", "Human-readable code name, e.g. UnknownNodeLabel.",
     [](const Diagnostic& d) -> FieldValue { return code_name(d.code); }},
    {"severity", "Either 'error' or 'warning'.",
     [](const Diagnostic& d) -> FieldValue { return severity_name(d.severity); }},
    {"message", "Full human-readable message.",
     [](const Diagnostic& d) -> FieldValue { return std::string_view(d.message); }},
    {"suggestion_original", "Text fragment to replace, or None.",
     suggestion_part<&Suggestion::original>},
    {"suggestion_replacement", "Suggested replacement text, or None.",
     suggestion_part<&Suggestion::replacement>},
    {"suggestion_description", "Human-readable description of the suggestion, or None.",
     suggestion_part<&Suggestion::description>},
    {"position_line", "1-based line number (parse errors only), or None.",
     position_part<&DiagnosticPosition::line>},
    {"position_col", "1-based column number (parse errors only), or None.",
     position_part<&DiagnosticPosition::column>},
};

Ref field_to_python(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) return to_python(*text);
    if (const auto* number = std::get_if<std::uint32_t>(&value)) return to_python_u64(*number);
    return none();
}

void write_field(JsonWriter& json, std::string_view name, const FieldValue& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        json.key(name).string(*text);
    } else if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        json.key(name).unsigned_integer(*number);
    }
}

Ref diagnostic_to_dict(const Diagnostic& d) {
    Ref dict = result(PyDict_New());
    for (const DiagnosticField& field : kDiagnosticFields) {
        set_item(dict.get(), field.name, field_to_python(field.read(d)));
    }
    return dict;
}

void write_diagnostic(JsonWriter& json, const Diagnostic& d) {
    json.begin_object(true);
    for (const DiagnosticField& field : kDiagnosticFields)
        write_field(json, field.name, field.read(d));
    json.end_object();
}

// The closure is the field's entry in kDiagnosticFields.
PyObject* diagnostic_field(PyObject* self, void* closure) {
    return trap([&] {
        const auto& field = *static_cast<const DiagnosticField*>(closure);
        auto d = validation_diagnostic_class.shared(self);
        return field_to_python(field.read(*d)).release();
    });
}

template <std::size_t... I>
std::array<PyGetSetDef, sizeof...(I) + 1> field_attributes(std::index_sequence<I...>) {
    return {attribute(kDiagnosticFields[I].name.data(), diagnostic_field, kDiagnosticFields[I].doc,
                      const_cast<DiagnosticField*>(&kDiagnosticFields[I]))...,
            end_of_attributes};
}

std::array diagnostic_attributes =
    field_attributes(std::make_index_sequence<std::size(kDiagnosticFields)>{});

PyObject* diagnostic_to_dict_method(PyObject* self, PyObject*) {
    return trap([&] {
        auto d = validation_diagnostic_class.shared(self);
        return diagnostic_to_dict(*d).release();
    });
}

PyObject* diagnostic_repr(PyObject* self) {
    return trap([&] {
        auto d = validation_diagnostic_class.shared(self);
        std::string text = "ValidationDiagnostic(code='";
        text += code_string(d->code);
        text += "', severity='";
        text += severity_name(d->severity);
        text += "', message='" + d->message + "'";
        if (d->suggestion) text += ", suggestion='" + d->suggestion->replacement + "'";
        text += ')';
        return to_python(text).release();
    });
}

PyMethodDef diagnostic_methods[] = {
    method_noargs("to_dict", diagnostic_to_dict_method, "to_dict($self)\n--\n\n"),
    end_of_methods,
};

// --- ValidationResult ---------------------------------------------------------------------

// A new list of new str objects: the messages of `which`, read from the diagnostics.
Ref message_list(const ValidationResult& r, MessageList which) {
    Ref list = result(PyList_New(static_cast<Py_ssize_t>(r.count(which))));
    Py_ssize_t index = 0;
    r.for_each_message(which, [&](const std::string& message) {
        PyList_SET_ITEM(list.get(), index++, to_python(message).release());
    });
    return list;
}

Ref diagnostics_list(const ValidationResult& r) {
    Ref list = result(PyList_New(static_cast<Py_ssize_t>(r.diagnostics.size())));
    for (std::size_t i = 0; i < r.diagnostics.size(); ++i) {
        Ref object = validation_diagnostic_class.wrap(Diagnostic(r.diagnostics[i]));
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), object.release());
    }
    return list;
}

Ref result_to_dict(const ValidationResult& r) {
    Ref dict = result(PyDict_New());
    set_item(dict.get(), "is_valid", to_python(r.is_valid));
    set_item(dict.get(), "errors", message_list(r, MessageList::Errors));
    set_item(dict.get(), "syntax_errors", message_list(r, MessageList::SyntaxErrors));
    set_item(dict.get(), "semantic_errors", message_list(r, MessageList::SemanticErrors));
    set_item(dict.get(), "warnings", message_list(r, MessageList::Warnings));
    set_item(dict.get(), "fixed_query", optional_text(r.fixed_query));
    Ref diagnostics = result(PyList_New(static_cast<Py_ssize_t>(r.diagnostics.size())));
    for (std::size_t i = 0; i < r.diagnostics.size(); ++i) {
        Ref item = diagnostic_to_dict(r.diagnostics[i]);
        PyList_SET_ITEM(diagnostics.get(), static_cast<Py_ssize_t>(i), item.release());
    }
    set_item(dict.get(), "diagnostics", diagnostics);
    return dict;
}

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

Py_ssize_t result_length(PyObject* self) {
    return trap(
        [&] { return static_cast<Py_ssize_t>(validation_result_class.shared(self)->error_count); });
}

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

NativeClass<ValidationResult> validation_result_class{
    "ValidationResult",
    nullptr,
    result_methods,
    result_attributes,
    {.repr = result_repr, .truth = result_truth, .length = result_length}};

NativeClass<Diagnostic> validation_diagnostic_class{"ValidationDiagnostic",
                                                    nullptr,
                                                    diagnostic_methods,
                                                    diagnostic_attributes.data(),
                                                    {.repr = diagnostic_repr}};

Ref new_validation_result_object(ValidationResult&& value) {
    return validation_result_class.wrap(std::move(value));
}

}  // namespace tarnwick::bindings
