/*
 * Raises Python exceptions from C++ by setting the interpreter's error indicator and then throwing
 * PythonError, so the C++ stack unwinds while the Python exception stays pending. chain_pending
 * replaces a pending exception with a new one whose __cause__ is the old one, and the cast-error
 * helpers build TypeError messages from the object's qualified type name.
 */
#include "bindings/errors.h"

#include "bindings/trap.h"

namespace tarnwick::bindings {

void throw_error(PyObject* type, std::string_view message) {
    PyObject* text =
        PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size()));
    // If the message cannot be made, the error from that attempt is the one left pending and
    // thrown.
    if (text == nullptr) throw PythonError{};
    PyErr_SetObject(type, text);
    Py_DECREF(text);
    throw PythonError{};
}

void chain_pending(PyObject* type, std::string_view message, bool append_cause_text) noexcept {
    PyObject* cause_type = nullptr;
    PyObject* cause = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&cause_type, &cause, &traceback);
    // Normalising turns a lazily set type and value into an exception instance, which is needed to
    // use it as a cause and to call str() on it.
    PyErr_NormalizeException(&cause_type, &cause, &traceback);
    if (cause == nullptr) {  // nothing to chain to: keep what normalisation left
        PyErr_Restore(cause_type, cause, traceback);
        return;
    }
    // The traceback is attached to the instance, since it is no longer kept alongside it.
    if (traceback != nullptr) PyException_SetTraceback(cause, traceback);
    Py_XDECREF(cause_type);
    Py_XDECREF(traceback);
    PyObject* text =
        PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size()));
    if (text != nullptr && append_cause_text) {
        PyObject* shown = PyObject_Str(cause);
        PyObject* joined = shown ? PyUnicode_Concat(text, shown) : nullptr;
        Py_XDECREF(shown);
        // Py_SETREF releases the old text; if concatenation failed, text becomes null and no new
        // error is built.
        Py_SETREF(text, joined);
    }
    PyObject* error = text ? PyObject_CallOneArg(type, text) : nullptr;
    Py_XDECREF(text);
    if (error == nullptr) {
        Py_DECREF(cause);
        return;  // the failure to build the new error is the one left set
    }
    PyException_SetCause(error, cause);  // steals
    PyErr_SetObject(type, error);
    Py_DECREF(error);
}

void throw_pending() {
    if (!PyErr_Occurred()) raise_internal_failure("a Python call failed without an exception");
    throw PythonError{};
}

std::string type_name(PyObject* object) {
    PyObject* name = PyType_GetQualName(Py_TYPE(object));
    Py_ssize_t size = 0;
    const char* utf8 = name ? PyUnicode_AsUTF8AndSize(name, &size) : nullptr;
    std::string out = utf8 ? std::string(utf8, static_cast<std::size_t>(size))
                           : std::string("<failed to extract type name>");
    Py_XDECREF(name);
    // Clears the error a failed name lookup leaves pending, so asking for a type name never
    // raises.
    if (utf8 == nullptr) PyErr_Clear();
    return out;
}

std::string cast_error_message(PyObject* object, std::string_view target) {
    std::string message = "'";
    message += type_name(object);
    message += "' object cannot be cast as '";
    message += target;
    message += "'";
    return message;
}

void throw_cast_error(PyObject* object, std::string_view target) {
    throw_error(PyExc_TypeError, cast_error_message(object, target));
}

void error_to_value_error(const CypherError& error) {
    throw_error(PyExc_ValueError, error.display());
}

}  // namespace tarnwick::bindings
