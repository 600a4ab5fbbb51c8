// Python classes that wrap one engine value each.
#pragma once

#include <new>
#include <string>
#include <utility>

#include "bindings/borrow.h"
#include "bindings/errors.h"
#include "bindings/ref.h"

namespace tarnwick::bindings {

// Instance layout: the object header, the borrow flag and the owned engine value.
template <typename T>
struct Native {
    PyObject ob_base;
    BorrowFlag borrow;
    T value;
};

// The optional type slots of a class. A class without `construct` cannot be instantiated
// from Python.
struct ClassSlots {
    newfunc construct = nullptr;
    reprfunc repr = nullptr;
    inquiry truth = nullptr;
    lenfunc length = nullptr;
};

// Type-independent part of a class: its PyType_Spec and its class object, made once per
// process on first use and kept until the process ends. Every class is a heap type named
// "builtins.<name>" with base object, immutable class attributes, no subclassing, no
// instance dict, no weak references, no cyclic GC, and identity equality and hashing.
class ClassSpec {
  public:
    ClassSpec(const char* name, const char* doc, PyMethodDef* methods, PyGetSetDef* attributes,
              ClassSlots slots, int basic_size, destructor dealloc) noexcept
        : name_(name),
          doc_(doc),
          methods_(methods),
          attributes_(attributes),
          slots_(slots),
          basic_size_(basic_size),
          dealloc_(dealloc) {}
    ClassSpec(const ClassSpec&) = delete;
    ClassSpec& operator=(const ClassSpec&) = delete;

    // Borrowed class object. A failure to make it raises RuntimeError
    // "An error occurred while initializing class {name}" caused by the interpreter's error.
    PyTypeObject* type_object();
    const char* name() const noexcept { return name_; }

    bool is_instance(PyObject* object) { return PyObject_TypeCheck(object, type_object()); }

  private:
    const char* name_;
    const char* doc_;
    PyMethodDef* methods_;
    PyGetSetDef* attributes_;
    ClassSlots slots_;
    int basic_size_;
    destructor dealloc_;
    std::string qualified_name_;
    PyTypeObject* type_ = nullptr;
};

// RAII shared borrow of a native object; keeps the object alive while held.
template <typename T>
class Shared {
  public:
    explicit Shared(Native<T>* object) : object_(Ref::borrow(reinterpret_cast<PyObject*>(object))) {
        if (!object->borrow.try_shared()) {
            throw_error(PyExc_RuntimeError, "Already mutably borrowed");
        }
    }
    Shared(Shared&&) noexcept = default;
    Shared& operator=(Shared&&) = delete;
    ~Shared() {
        if (object_) native()->borrow.release_shared();
    }

    const T& operator*() const noexcept { return native()->value; }
    const T* operator->() const noexcept { return &native()->value; }
    PyObject* object() const noexcept { return object_.get(); }

  private:
    Native<T>* native() const noexcept { return reinterpret_cast<Native<T>*>(object_.get()); }
    Ref object_;
};

// RAII exclusive borrow of a native object.
template <typename T>
class Exclusive {
  public:
    explicit Exclusive(Native<T>* object)
        : object_(Ref::borrow(reinterpret_cast<PyObject*>(object))) {
        if (!object->borrow.try_exclusive()) {
            throw_error(PyExc_RuntimeError, "Already borrowed");
        }
    }
    Exclusive(Exclusive&&) noexcept = default;
    Exclusive& operator=(Exclusive&&) = delete;
    ~Exclusive() {
        if (object_) native()->borrow.release_exclusive();
    }

    T& operator*() const noexcept { return native()->value; }
    T* operator->() const noexcept { return &native()->value; }

  private:
    Native<T>* native() const noexcept { return reinterpret_cast<Native<T>*>(object_.get()); }
    Ref object_;
};

template <typename T>
class NativeClass : public ClassSpec {
  public:
    NativeClass(const char* name, const char* doc, PyMethodDef* methods, PyGetSetDef* attributes,
                ClassSlots slots) noexcept
        : ClassSpec(name, doc, methods, attributes, slots, sizeof(Native<T>), &dealloc) {}

    // `object` as an instance of this class, else TypeError
    // "'{type}' object cannot be cast as '{class}'".
    Native<T>* cast(PyObject* object) {
        if (!is_instance(object)) throw_cast_error(object, name());
        return reinterpret_cast<Native<T>*>(object);
    }
    Shared<T> shared(PyObject* object) { return Shared<T>(cast(object)); }
    Exclusive<T> exclusive(PyObject* object) { return Exclusive<T>(cast(object)); }

    // A new object owning `value` (moved in), of this class or of `type` when a construction
    // slot passes its subtype. On failure (MemoryError) the value stays with the caller.
    Ref wrap(T&& value, PyTypeObject* type = nullptr) {
        if (type == nullptr) type = type_object();
        Ref object = checked(type->tp_alloc(type, 0));
        auto* native = reinterpret_cast<Native<T>*>(object.get());
        new (&native->borrow) BorrowFlag();
        try {
            new (&native->value) T(std::move(value));
        } catch (...) {
            // The value was never built: free the memory without running the destructor.
            PyObject* raw = object.release();
            PyTypeObject* raw_type = Py_TYPE(raw);
            raw_type->tp_free(raw);
            Py_DECREF(raw_type);
            throw;
        }
        return object;
    }

  private:
    static void dealloc(PyObject* object) noexcept {
        PyTypeObject* type = Py_TYPE(object);
        reinterpret_cast<Native<T>*>(object)->value.~T();
        type->tp_free(object);
        Py_DECREF(type);
    }
};

// --- method and attribute tables ----------------------------------------------------------

using FastMethod = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                 PyObject* kwnames);
using NoArgsMethod = PyObject* (*)(PyObject* self, PyObject* unused);

namespace detail {
template <typename F>
PyCFunction as_cfunction(F function) noexcept {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}
}  // namespace detail

// Docstrings begin with the text signature, a line "--" and an empty line.
inline PyMethodDef method(const char* name, FastMethod function, const char* doc) noexcept {
    return {name, detail::as_cfunction(function), METH_FASTCALL | METH_KEYWORDS, doc};
}
inline PyMethodDef static_method(const char* name, FastMethod function, const char* doc) noexcept {
    return {name, detail::as_cfunction(function), METH_FASTCALL | METH_KEYWORDS | METH_STATIC, doc};
}
// Without parameters: the interpreter itself refuses any argument.
inline PyMethodDef method_noargs(const char* name, NoArgsMethod function,
                                 const char* doc) noexcept {
    return {name, function, METH_NOARGS, doc};
}
inline PyMethodDef static_noargs(const char* name, NoArgsMethod function,
                                 const char* doc) noexcept {
    return {name, function, METH_NOARGS | METH_STATIC, doc};
}
inline constexpr PyMethodDef end_of_methods{nullptr, nullptr, 0, nullptr};

// A read-only attribute; `get` is passed `closure` on every read.
inline PyGetSetDef attribute(const char* name, getter get, const char* doc,
                             void* closure = nullptr) noexcept {
    return {name, get, nullptr, doc, closure};
}
inline constexpr PyGetSetDef end_of_attributes{nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace tarnwick::bindings
