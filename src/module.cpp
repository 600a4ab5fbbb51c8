// The module's one exported function and the registration of its members.
#include <atomic>
#include <cstdint>
#include <string>

#include "bindings/binding.h"
#include "bindings/py_diagnostic.h"
#include "bindings/py_generator.h"
#include "bindings/py_query_info.h"
#include "bindings/py_results.h"
#include "bindings/py_schema.h"
#include "bindings/py_validator.h"

namespace tb = tarnwick::bindings;

namespace {

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_tarnwick",
    "",       // no module docstring
    0,        // no per-module state: single-phase initialisation
    nullptr,  // no method table: functions are added by registration
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The first interpreter that imported the module; -1 until then.
std::atomic<std::int64_t> owning_interpreter{-1};

// The one module object, kept for the process so a re-import returns it.
PyObject* module_object = nullptr;

// The refused interpreter may be the main one (a subinterpreter imported first) or a
// subinterpreter, so the text names the owner rather than telling where to import.
std::string refusal_message(std::int64_t owner) {
    std::int64_t main_id = PyInterpreterState_GetID(PyInterpreterState_Main());
    std::string name =
        owner == main_id ? "the main interpreter" : "subinterpreter " + std::to_string(owner);
    return "_tarnwick does not yet support subinterpreters: it is owned by " + name +
           ", the first interpreter that imported it, and only that one may use it (see "
           "Limitations in the README)";
}

// Adds the members in their fixed order; each name is appended to __all__ before it is set.
// Keep this order: Schema, Tarnwick, ValidationResult, ValidationDiagnostic, CypherGenerator,
// QueryInfo, then the function parse_query. One line per member.
void register_members(PyObject* module) {
    tb::add_class(module, tb::schema_class);
    tb::add_class(module, tb::validator_class);
    tb::add_class(module, tb::validation_result_class);
    tb::add_class(module, tb::validation_diagnostic_class);
    tb::add_class(module, tb::cypher_generator_class);
    tb::add_class(module, tb::query_info_class);
    tb::add_function(module, &tb::parse_query_def);
}

}  // namespace

PyMODINIT_FUNC PyInit__tarnwick() {
    return tb::trap([]() -> PyObject* {
        std::int64_t id = PyInterpreterState_GetID(PyInterpreterState_Get());
        if (id < 0) throw tb::PythonError{};
        std::int64_t owner = -1;
        if (!owning_interpreter.compare_exchange_strong(owner, id) && owner != id) {
            tb::throw_error(PyExc_ImportError, refusal_message(owner));
        }
        if (module_object != nullptr) return Py_NewRef(module_object);
        tb::Ref module = tb::checked(PyModule_Create2(&module_def, PYTHON_API_VERSION));
        register_members(module.get());
        module_object = Py_NewRef(module.get());
        return module.release();
    });
}
