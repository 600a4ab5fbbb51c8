#include "bindings/native_class.h"

#include <vector>

namespace tarnwick::bindings {

PyTypeObject* ClassSpec::type_object() {
    if (type_ != nullptr) return type_;
    // The interpreter keeps pointing at the type name, so it lives as long as this ClassSpec.
    qualified_name_ = std::string("builtins.") + name_;
    std::vector<PyType_Slot> slots;
    slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(dealloc_)});
    if (doc_ != nullptr) slots.push_back({Py_tp_doc, const_cast<char*>(doc_)});
    if (methods_ != nullptr) slots.push_back({Py_tp_methods, methods_});
    if (attributes_ != nullptr) slots.push_back({Py_tp_getset, attributes_});
    if (slots_.construct) slots.push_back({Py_tp_new, reinterpret_cast<void*>(slots_.construct)});
    if (slots_.repr) slots.push_back({Py_tp_repr, reinterpret_cast<void*>(slots_.repr)});
    if (slots_.truth) slots.push_back({Py_nb_bool, reinterpret_cast<void*>(slots_.truth)});
    if (slots_.length) slots.push_back({Py_sq_length, reinterpret_cast<void*>(slots_.length)});
    slots.push_back({0, nullptr});

    // Immutable like a built-in type: otherwise Python code could replace __new__ and make
    // objects whose engine value was never constructed.
    unsigned int flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE;
    if (!slots_.construct) flags |= Py_TPFLAGS_DISALLOW_INSTANTIATION;
    PyType_Spec spec{qualified_name_.c_str(), basic_size_, 0, flags, slots.data()};
    PyObject* type = PyType_FromSpec(&spec);
    if (type == nullptr) {
        chain_pending(PyExc_RuntimeError,
                      std::string("An error occurred while initializing class ") + name_, false);
        throw PythonError{};
    }
    type_ = reinterpret_cast<PyTypeObject*>(type);  // kept until the process ends
    return type_;
}

}  // namespace tarnwick::bindings
