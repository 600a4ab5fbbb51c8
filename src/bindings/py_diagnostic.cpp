/*
 * Exposes an engine Diagnostic as the Python class ValidationDiagnostic through one table,
 * kDiagnosticFields, whose entries each pair a field name and docstring with a reader that returns
 * the field as a text, a number or absent. The same table drives the read-only attributes, to_dict
 * and the JSON writer, so all three show the same fields in the same order. The attribute array is
 * expanded from the table at compile time with one getter whose closure points back to its entry.
 * Each access takes a shared borrow of the object, which fails with RuntimeError while it is
 * borrowed exclusively.
 */
#include "bindings/py_diagnostic.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tarnwick::bindings {

namespace {

// One field as Python and JSON show it: a text, a number, or absent (None in Python, left
// out of JSON).
using FieldValue = std::variant<std::monostate, std::string_view, std::uint32_t>;

struct DiagnosticField {
    // data() is handed to the interpreter as a C string for the attribute name, which works only
    // because each name is a null-terminated literal.
    std::string_view name;  // a literal: data() ends in a null
    const char* doc;
    FieldValue (*read)(const Diagnostic&);
};

// The pointer-to-member picks one of the three suggestion strings; without a suggestion the result
// is absent, which shows as None.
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
    // The 32-bit line or column is widened for the 64-bit converter.
    if (const auto* number = std::get_if<std::uint32_t>(&value)) return to_python_u64(*number);
    return none();
}

void write_field(JsonWriter& json, std::string_view name, const FieldValue& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        json.key(name).string(*text);
    } else if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        // An absent value writes nothing, not even its key.
        json.key(name).unsigned_integer(*number);
    }
}

}  // namespace

Ref diagnostic_to_dict(const Diagnostic& d) {
    Ref dict = result(PyDict_New());
    for (const DiagnosticField& field : kDiagnosticFields) {
        // Keys are inserted in table order, which is the order the dict keeps.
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

namespace {

// The closure is the field's entry in kDiagnosticFields.
PyObject* diagnostic_field(PyObject* self, void* closure) {
    return trap([&] {
        const auto& field = *static_cast<const DiagnosticField*>(closure);
        // Raises TypeError when self is not a ValidationDiagnostic and RuntimeError when it is
        // borrowed exclusively.
        auto d = validation_diagnostic_class.shared(self);
        return field_to_python(field.read(*d)).release();
    });
}

template <std::size_t... I>
std::array<PyGetSetDef, sizeof...(I) + 1> field_attributes(std::index_sequence<I...>) {
    // The closure parameter is a non-const void*; the getter only reads the entry through it.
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
        // Only the replacement text of a suggestion is shown, for example
        // ValidationDiagnostic(code='E201', severity='error', message='...', suggestion='...').
        if (d->suggestion) text += ", suggestion='" + d->suggestion->replacement + "'";
        text += ')';
        return to_python(text).release();
    });
}

PyMethodDef diagnostic_methods[] = {
    method_noargs("to_dict", diagnostic_to_dict_method, "to_dict($self)\n--\n\n"),
    end_of_methods,
};

}  // namespace

// No construction slot is given, so Python code cannot instantiate the class and instances come
// only from wrap.
NativeClass<Diagnostic> validation_diagnostic_class{"ValidationDiagnostic",
                                                    nullptr,
                                                    diagnostic_methods,
                                                    diagnostic_attributes.data(),
                                                    {.repr = diagnostic_repr}};

}  // namespace tarnwick::bindings
