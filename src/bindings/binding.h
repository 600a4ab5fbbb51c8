// The binding layer over the Python/C API. Include this one header from binding code.
//
// Declaring a class (one engine value per object; see native_class.h):
//
//   namespace tb = tarnwick::bindings;
//
//   PyObject* greeter_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
//       return tb::trap([&] {
//           static const tb::Parameters<1> params{"Greeter.__new__()", {"name"}};
//           auto [name] = params.match(args, kwargs);
//           std::string text(tb::text_argument(name, "name"));
//           return greeter_class.wrap(Greeter{std::move(text)}, type).release();
//       });
//   }
//
//   PyObject* greeter_greet(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
//                           PyObject* kwnames) {
//       return tb::trap([&] {
//           static const tb::Parameters<2> params{"Greeter.greet()", {"whom", "times"}, 1};
//           auto [whom, times] = params.match(args, nargs, kwnames);  // times: null if absent
//           auto greeter = greeter_class.shared(self);                // borrow for the call
//           std::string_view text = tb::text_argument(whom, "whom");
//           std::uint64_t count = times ? tb::u64_argument(times, "times") : 1;
//           return tb::to_python(greet(*greeter, text, count)).release();
//       });
//   }
//
//   PyMethodDef greeter_methods[] = {
//       tb::method("greet", greeter_greet, "greet($self, whom, times=1)\n--\n\nSays hello."),
//       tb::end_of_methods,
//   };
//   tb::NativeClass<Greeter> greeter_class{"Greeter", "Greeter(name)\n--\n\n", greeter_methods,
//                                          nullptr, {.construct = greeter_new}};
//
//   // module.cpp:  tb::add_class(module, greeter_class);
//
// Conventions: every entry body runs inside `trap`; errors are raised by setting a Python
// exception and throwing PythonError (throw_error, checked, throw_pending do both); owned
// references live in Ref; argument conversions go through `argument` / *_argument so a
// TypeError gets its "argument '{name}': " prefix. Methods without parameters use
// method_noargs so the interpreter refuses arguments itself.
#pragma once

#include "bindings/args.h"
#include "bindings/borrow.h"
#include "bindings/convert.h"
#include "bindings/errors.h"
#include "bindings/native_class.h"
#include "bindings/ref.h"
#include "bindings/registry.h"
#include "bindings/repr.h"
#include "bindings/trap.h"
