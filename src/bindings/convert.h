// Converting Python arguments to engine values and engine results to Python objects.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/errors.h"
#include "bindings/ref.h"

namespace tarnwick::bindings {

// Replaces a pending TypeError by "argument '{name}': {message}" with the first error as its
// `__cause__`; any other pending exception is left as it is.
void prefix_argument_name(const char* name) noexcept;

// Clears a pending ordinary Exception that the caller means to ignore or replace; one that
// is not an Exception (KeyboardInterrupt, SystemExit, the internal failure) is thrown on,
// so a Ctrl-C is never lost.
void drop_ordinary_error();

// Runs one argument conversion under the argument-name rule.
template <typename Convert>
decltype(auto) argument(const char* name, Convert&& convert) {
    try {
        return convert();
    } catch (const PythonError&) {
        prefix_argument_name(name);
        throw;
    }
}

// --- Python to engine ---------------------------------------------------------------------

// A str (or subclass) as UTF-8, viewing the str's own buffer: valid while `object` lives.
// Another type: TypeError cast error to 'str'; lone surrogates: UnicodeEncodeError.
std::string_view text(PyObject* object);
inline std::string_view text_argument(PyObject* object, const char* name) {
    return argument(name, [&] { return text(object); });
}

// An int or an object with __index__ in 0 ..= 2^64-1; OverflowError outside that range.
std::uint64_t u64(PyObject* object);
inline std::uint64_t u64_argument(PyObject* object, const char* name) {
    return argument(name, [&] { return u64(object); });
}

// A dict or dict subclass, else TypeError cast error to 'dict' (naming the argument).
PyObject* dict_argument(PyObject* object, const char* name);

// Any sequence of str except a str itself, copied as UTF-8 texts in iteration order.
std::vector<std::string> text_sequence_argument(PyObject* object, const char* name);

// --- engine to Python ---------------------------------------------------------------------

// Makes the object a result needs; a failure of the interpreter to make it is an internal
// failure, not an error of the caller.
Ref result(PyObject* created);

// Sets dict[key] = value in a dict a result is being built in; a failure of the interpreter
// to make the key or to insert it is an internal failure, as in `result`.
void set_item(PyObject* dict, std::string_view key, const Ref& value);

Ref to_python(std::string_view text);
inline Ref to_python(const std::string& text) { return to_python(std::string_view(text)); }
// Without this a string literal would pick the bool overload.
inline Ref to_python(const char* text) { return to_python(std::string_view(text)); }
Ref to_python(bool value);
Ref to_python_u64(std::uint64_t value);
Ref none();

template <typename Texts>
Ref text_list(const Texts& texts) {
    Ref list = result(PyList_New(static_cast<Py_ssize_t>(std::size(texts))));
    Py_ssize_t index = 0;
    for (const auto& item : texts) {
        PyList_SET_ITEM(list.get(), index++, to_python(std::string_view(item)).release());
    }
    return list;
}

inline Ref optional_text(const std::optional<std::string>& value) {
    return value ? to_python(std::string_view(*value)) : none();
}

}  // namespace tarnwick::bindings
