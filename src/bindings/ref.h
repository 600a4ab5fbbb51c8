// Owned Python references and the C++ signal for "a Python exception is set".
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace tarnwick::bindings {

// Thrown once a Python exception has been set; the entry trap turns it into the
// interpreter's error indication. Carries nothing: the exception lives in the interpreter.
struct PythonError {};

// Owns one strong reference (or nothing).
class Ref {
  public:
    Ref() noexcept = default;
    static Ref steal(PyObject* object) noexcept {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    static Ref borrow(PyObject* object) noexcept {
        Py_XINCREF(object);
        return steal(object);
    }

    Ref(Ref&& other) noexcept : object_(other.release()) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            PyObject* old = object_;
            object_ = other.release();
            Py_XDECREF(old);  // last, since freeing may run Python code that reads this Ref
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Py_XDECREF(object_); }

    PyObject* get() const noexcept { return object_; }
    PyObject* release() noexcept {
        PyObject* object = object_;
        object_ = nullptr;
        return object;
    }
    explicit operator bool() const noexcept { return object_ != nullptr; }

  private:
    PyObject* object_ = nullptr;
};

// Takes the new reference a C API call returned; null means that call set an exception.
inline Ref checked(PyObject* object) {
    if (object == nullptr) throw PythonError{};
    return Ref::steal(object);
}

}  // namespace tarnwick::bindings
