// The entry trap: no C++ exception ever crosses into the interpreter.
#pragma once

#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "bindings/ref.h"

namespace tarnwick::bindings {

// A fault of the system itself (never a finding about a query). Surfaces in Python as the
// internal-failure exception, which derives directly from BaseException.
class InternalFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The internal-failure exception class, made once per process on first need (borrowed;
// null with an exception set if it cannot be made).
PyObject* internal_failure_type() noexcept;

// Sets the internal-failure exception with `text` as its one argument.
void raise_internal_failure(std::string_view text) noexcept;

// Turns the C++ exception being handled into a Python exception: PythonError keeps the one
// already set, std::bad_alloc becomes MemoryError, anything else the internal failure.
// noexcept on purpose: a failure while handling a failure ends the process.
void set_error_from_current_exception() noexcept;

// Runs an entry body; on any exception sets the Python error and returns the slot's error
// indication (null for objects, -1 for int and Py_ssize_t results).
template <typename Body>
auto trap(Body&& body) noexcept -> decltype(body()) {
    using Result = decltype(body());
    try {
        return body();
    } catch (...) {
        set_error_from_current_exception();
        if constexpr (std::is_pointer_v<Result>) {
            return nullptr;
        } else {
            return static_cast<Result>(-1);
        }
    }
}

}  // namespace tarnwick::bindings
