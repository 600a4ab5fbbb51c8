/*
 * Adds public members to a Python module so that every name is appended to the module's __all__
 * list before the attribute itself is set. add_class and add_function both go through add_member.
 * Each failing C API call throws PythonError after the interpreter has set its exception.
 */
#include "bindings/registry.h"

namespace tarnwick::bindings {

void add_member(PyObject* module, const char* name, PyObject* object) {
    PyObject* dict = PyModule_GetDict(module);  // borrowed
    // This is a borrowed reference, and it is null when __all__ is absent. In that case created
    // owns the new list until the module dict holds its own reference, and all borrows from it.
    PyObject* all = PyDict_GetItemString(dict, "__all__");
    Ref created;
    if (all == nullptr) {
        created = checked(PyList_New(0));
        if (PyDict_SetItemString(dict, "__all__", created.get()) < 0) throw PythonError{};
        all = created.get();
    }
    Ref text = checked(PyUnicode_FromString(name));
    if (PyList_Append(all, text.get()) < 0) throw PythonError{};
    // PyModule_AddObjectRef takes a new reference of its own, so the caller keeps ownership of
    // object; in add_function the local Ref still releases the function.
    if (PyModule_AddObjectRef(module, name, object) < 0) throw PythonError{};
}

void add_class(PyObject* module, ClassSpec& spec) {
    add_member(module, spec.name(), reinterpret_cast<PyObject*>(spec.type_object()));
}

void add_function(PyObject* module, PyMethodDef* def) {
    Ref module_name = checked(PyModule_GetNameObject(module));
    Ref function = checked(PyCFunction_NewEx(def, module, module_name.get()));
    add_member(module, def->ml_name, function.get());
}

}  // namespace tarnwick::bindings
