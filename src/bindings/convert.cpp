/*
 * Converts Python arguments into engine values (str to a UTF-8 view, int to a 64-bit unsigned,
 * dict, sequence of str) and engine values into new Python objects. Argument conversions run
 * inside `argument`, which catches PythonError and lets prefix_argument_name rename a pending
 * TypeError after the parameter before rethrowing it. On the result side, any failure of the
 * interpreter to create or fill an object goes through result_failed and becomes an
 * InternalFailure carrying the interpreter's message.
 */
#include "bindings/convert.h"

#include <algorithm>

#include "bindings/trap.h"

namespace tarnwick::bindings {

void prefix_argument_name(const char* name) noexcept {
    // Only TypeError is renamed; an OverflowError or UnicodeEncodeError keeps its own message.
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
    // With the cause text appended, a str check on argument "query_type" given 5 reads "argument
    // 'query_type': 'int' object cannot be cast as 'str'".
    chain_pending(PyExc_TypeError, std::string("argument '") + name + "': ", true);
}

void drop_ordinary_error() {
    if (!PyErr_Occurred()) return;
    // A pending exception outside Exception stays set and is thrown on, so the caller stops
    // instead of continuing.
    if (!PyErr_ExceptionMatches(PyExc_Exception)) throw PythonError{};
    PyErr_Clear();
}

std::string_view text(PyObject* object) {
    if (!PyUnicode_Check(object)) throw_cast_error(object, "str");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
    if (utf8 == nullptr) throw PythonError{};  // UnicodeEncodeError, passed through
    return {utf8, static_cast<std::size_t>(size)};
}

std::uint64_t u64(PyObject* object) {
    Ref index = checked(PyNumber_Index(object));
    unsigned long long value = PyLong_AsUnsignedLongLong(index.get());
    // -1 is both the C API's error marker and the real value 2^64-1, so only PyErr_Occurred tells
    // them apart.
    if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        throw PythonError{};  // OverflowError, passed through
    }
    return value;
}

PyObject* dict_argument(PyObject* object, const char* name) {
    // The lambda always throws, so the return below is reached only for a dict.
    if (!PyDict_Check(object)) argument(name, [&] { throw_cast_error(object, "dict"); });
    return object;
}

std::vector<std::string> text_sequence_argument(PyObject* object, const char* name) {
    return argument(name, [&] {
        if (PyUnicode_Check(object)) {
            // A str is itself a sequence of one-character strs; without this check "abc" would
            // become ["a", "b", "c"].
            throw_error(PyExc_TypeError, "a str is not accepted as a sequence of str");
        }
        if (!PySequence_Check(object)) throw_cast_error(object, "Sequence");
        std::vector<std::string> texts;
        Py_ssize_t length = PySequence_Size(object);
        if (length < 0) {
            drop_ordinary_error();  // the length is only a hint
        } else {
            // A length is only a hint: never trust it for more than a modest reservation.
            texts.reserve(static_cast<std::size_t>(std::min<Py_ssize_t>(length, 1 << 20)));
        }
        Ref iterator = checked(PyObject_GetIter(object));
        // PyIter_Next returns null both at the end and on error; the check after the loop tells
        // the two apart.
        while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
            // Copied into a std::string because the view from text is valid only while item is
            // alive.
            texts.emplace_back(text(item.get()));
        }
        if (PyErr_Occurred()) throw PythonError{};
        return texts;
    });
}

namespace {

// The interpreter failed to make or fill a result object: raised as an internal failure that
// carries the interpreter's own message.
[[noreturn]] void result_failed() {
    std::string text = "the interpreter could not create a result object";
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Fetching clears the error indicator, so the message is read from the fetched value.
    PyErr_Fetch(&type, &value, &traceback);
    if (value != nullptr) {
        if (PyObject* shown = PyObject_Str(value)) {
            if (const char* utf8 = PyUnicode_AsUTF8(shown)) text += std::string(": ") + utf8;
            Py_DECREF(shown);
        }
        // Clears any error raised while turning the value into text; the message then keeps only
        // its fixed part.
        PyErr_Clear();
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    throw InternalFailure(text);
}

}  // namespace

Ref result(PyObject* created) {
    if (created == nullptr) result_failed();
    // The new reference is owned by the returned Ref.
    return Ref::steal(created);
}

void set_item(PyObject* dict, std::string_view key, const Ref& value) {
    Ref name = to_python(key);
    if (PyDict_SetItem(dict, name.get(), value.get()) < 0) result_failed();
}

Ref to_python(std::string_view text) {
    return result(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

Ref to_python(bool value) { return Ref::borrow(value ? Py_True : Py_False); }

Ref to_python_u64(std::uint64_t value) { return result(PyLong_FromUnsignedLongLong(value)); }

Ref none() { return Ref::borrow(Py_None); }

}  // namespace tarnwick::bindings
