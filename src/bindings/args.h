// Matching call arguments against a parameter description.
#pragma once

#include <array>
#include <cstddef>

#include "bindings/ref.h"

namespace tarnwick::bindings {

// Core matcher shared by every entry. Fills out[0..count) with borrowed references (null for
// an optional parameter left empty) or raises the TypeError of the first mismatch, checked in
// this order: too many positional arguments, then each keyword in call order (unknown name,
// parameter already filled), then missing required parameters. `kwvalues[i]` belongs to
// `kwnames[i]`.
void match_arguments(const char* function, const char* const* names, std::size_t count,
                     std::size_t required, PyObject* const* positional, Py_ssize_t npositional,
                     PyObject* const* kwnames, PyObject* const* kwvalues, Py_ssize_t nkeywords,
                     PyObject** out);

// The same for the tuple and dict calling convention of construction slots.
void match_tuple_dict(const char* function, const char* const* names, std::size_t count,
                      std::size_t required, PyObject* args, PyObject* kwargs, PyObject** out);

// Parameter description of one entry: the name used in messages («Schema.merge()»,
// «Schema.__new__()», «parse_query()»), the parameter names in order and how many of them
// (the leading ones) are required. Every parameter may be given by position or keyword.
template <std::size_t N>
struct Parameters {
    const char* function;
    std::array<const char*, N> names;
    std::size_t required = N;

    using Arguments = std::array<PyObject*, N>;

    // METH_FASTCALL | METH_KEYWORDS calling convention.
    Arguments match(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) const {
        Arguments out{};
        Py_ssize_t nkeywords = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
        PyObject* const* names_array = kwnames ? &PyTuple_GET_ITEM(kwnames, 0) : nullptr;
        match_arguments(function, names.data(), N, required, args, PyVectorcall_NARGS(nargs),
                        names_array, args + PyVectorcall_NARGS(nargs), nkeywords, out.data());
        return out;
    }

    // Tuple and dict calling convention (construction slots).
    Arguments match(PyObject* args, PyObject* kwargs) const {
        Arguments out{};
        match_tuple_dict(function, names.data(), N, required, args, kwargs, out.data());
        return out;
    }
};

}  // namespace tarnwick::bindings
