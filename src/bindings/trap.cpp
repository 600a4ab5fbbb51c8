/*
 * Turns C++ exceptions caught at the interpreter boundary into Python exceptions, and creates the
 * module's InternalFailure exception class lazily on first use. set_error_from_current_exception
 * rethrows the active exception to sort it by type. It must therefore run inside a catch handler,
 * as trap calls it.
 */
#include "bindings/trap.h"

#include <new>
#include <string>

namespace tarnwick::bindings {
namespace {

constexpr const char* kGenericText = "the native code of the module failed";

constexpr const char* kDoc =
    "Raised when the native code of the module fails internally (a fault of the module, "
    "never a finding about a query).\n\n"
    "It derives directly from BaseException, not from Exception, so that `except Exception` "
    "does not catch it and it usually travels up to the top of the program.";

}  // namespace

PyObject* internal_failure_type() noexcept {
    // Created under the interpreter lock and kept for the life of the process.
    static PyObject* type = nullptr;
    // A failed creation leaves the static null, so the next call tries again.
    if (type == nullptr) {
        type = PyErr_NewExceptionWithDoc("tarnwick_native.InternalFailure", kDoc,
                                         PyExc_BaseException, nullptr);
    }
    return type;
}

void raise_internal_failure(std::string_view text) noexcept {
    PyObject* type = internal_failure_type();
    if (type == nullptr) return;  // its creation failure is the exception left set
    PyObject* message =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    // If the message cannot be built, the decoding error stays set in place of the internal
    // failure.
    if (message == nullptr) return;
    // PyErr_SetObject takes its own reference, so the local one is dropped right after.
    PyErr_SetObject(type, message);
    Py_DECREF(message);
}

void set_error_from_current_exception() noexcept {
    try {
        // Rethrows the exception currently being handled so the catch clauses below can dispatch
        // on its type.
        throw;
    } catch (const PythonError&) {
        // A PythonError thrown with no exception set would return an error indication without a
        // cause, so the generic internal failure fills that gap.
        if (!PyErr_Occurred()) raise_internal_failure(kGenericText);
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& failure) {
        const char* text = failure.what();
        // An empty or null what() falls back to the generic text.
        raise_internal_failure(text && *text ? text : kGenericText);
    } catch (...) {
        raise_internal_failure(kGenericText);
    }
}

}  // namespace tarnwick::bindings
