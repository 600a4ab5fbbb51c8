/*
 * Matches a Python call's positional and keyword arguments to a fixed list of parameter names and
 * raises TypeError messages worded like the interpreter's own. match_arguments places positional
 * arguments first, then each keyword, and only then gathers the required parameters still empty.
 * match_tuple_dict flattens a keyword dict into two parallel arrays before handing off to it.
 * Every error helper sets a Python exception and throws PythonError, so none of them returns.
 */
#include "bindings/args.h"

#include <string>
#include <vector>

#include "bindings/errors.h"

namespace tarnwick::bindings {
namespace {

std::string count_text(std::size_t n) { return std::to_string(n); }

[[noreturn]] void too_many_positional(const char* function, std::size_t count, std::size_t required,
                                      Py_ssize_t given) {
    std::string message = function;
    // When all parameters are required the message gives one count, as in "f takes 2 positional
    // arguments but 3 were given"; otherwise it gives a range such as "from 1 to 2".
    if (required == count) {
        message += " takes " + count_text(count) + " positional arguments but ";
    } else {
        message += " takes from " + count_text(required) + " to " + count_text(count) +
                   " positional arguments but ";
    }
    message += count_text(static_cast<std::size_t>(given));
    message += given == 1 ? " was given" : " were given";
    throw_error(PyExc_TypeError, message);
}

[[noreturn]] void unexpected_keyword(const char* function, PyObject* keyword) {
    // PyErr_Format sets the exception itself and %S formats the keyword object with str(), so
    // PythonError is thrown directly rather than through throw_error.
    PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%S'", function, keyword);
    throw PythonError{};
}

[[noreturn]] void multiple_values(const char* function, const char* name) {
    throw_error(PyExc_TypeError,
                std::string(function) + " got multiple values for argument '" + name + "'");
}

[[noreturn]] void missing_required(const char* function, const std::vector<const char*>& names) {
    std::string message = std::string(function) + " missing " + count_text(names.size()) +
                          " required positional argument" + (names.size() == 1 ? "" : "s") + ": ";
    // Names are joined the way Python joins them: two as 'a' and 'b', three or more with commas
    // and a final ", and", as in 'a', 'b', and 'c'.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            if (names.size() == 2) {
                message += " and ";
            } else {
                message += i + 1 == names.size() ? ", and " : ", ";
            }
        }
        message += "'";
        message += names[i];
        message += "'";
    }
    throw_error(PyExc_TypeError, message);
}

// Index of the parameter the keyword names, or count when it names none. Comparing with an
// ASCII text runs no Python code.
std::size_t parameter_index(PyObject* keyword, const char* const* names, std::size_t count) {
    if (PyUnicode_Check(keyword)) {
        for (std::size_t i = 0; i < count; ++i) {
            if (PyUnicode_CompareWithASCIIString(keyword, names[i]) == 0) return i;
        }
    }
    return count;
}

}  // namespace

void match_arguments(const char* function, const char* const* names, std::size_t count,
                     std::size_t required, PyObject* const* positional, Py_ssize_t npositional,
                     PyObject* const* kwnames, PyObject* const* kwvalues, Py_ssize_t nkeywords,
                     PyObject** out) {
    if (static_cast<std::size_t>(npositional) > count) {
        too_many_positional(function, count, required, npositional);
    }
    // Null marks a slot not yet filled, and the later steps rely on it to catch a keyword that
    // repeats an argument and to find required parameters nobody supplied.
    for (std::size_t i = 0; i < count; ++i) out[i] = nullptr;
    for (Py_ssize_t i = 0; i < npositional; ++i) out[i] = positional[i];
    for (Py_ssize_t k = 0; k < nkeywords; ++k) {
        std::size_t index = parameter_index(kwnames[k], names, count);
        if (index == count) unexpected_keyword(function, kwnames[k]);
        // For example, f(1, x=2) where x is parameter 0 fails here with "got multiple values for
        // argument 'x'".
        if (out[index] != nullptr) multiple_values(function, names[index]);
        out[index] = kwvalues[k];
    }
    std::vector<const char*> missing;
    // Only the leading required parameters are checked, so an optional parameter left unset stays
    // null in out.
    for (std::size_t i = 0; i < required; ++i) {
        if (out[i] == nullptr) missing.push_back(names[i]);
    }
    if (!missing.empty()) missing_required(function, missing);
}

void match_tuple_dict(const char* function, const char* const* names, std::size_t count,
                      std::size_t required, PyObject* args, PyObject* kwargs, PyObject** out) {
    // The call's own tuple and dict: no Python code can change them while we read them.
    std::vector<PyObject*> kwnames;
    std::vector<PyObject*> kwvalues;
    if (kwargs != nullptr) {
        Py_ssize_t position = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        // PyDict_Next yields borrowed references in the dict's order, so keywords are checked in
        // call order and out holds them borrowed.
        while (PyDict_Next(kwargs, &position, &key, &value)) {
            kwnames.push_back(key);
            kwvalues.push_back(value);
        }
    }
    match_arguments(function, names, count, required, &PyTuple_GET_ITEM(args, 0),
                    PyTuple_GET_SIZE(args), kwnames.data(), kwvalues.data(),
                    static_cast<Py_ssize_t>(kwnames.size()), out);
}

}  // namespace tarnwick::bindings
