// The dictionary form of a schema: Python dicts in, Python dicts out.
#pragma once

#include "bindings/ref.h"
#include "schema/schema.h"

namespace tarnwick::bindings {

// Converts the `nodes` and `relationships` dicts (both already checked to be dicts) into a
// Schema, raising the conversion's TypeError, UnicodeEncodeError or internal failure.
Schema schema_from_dicts(PyObject* nodes, PyObject* relationships);

// {'nodes': {label: [props]}, 'relationships': {type: (src, tgt, [props])}}, fully sorted.
Ref schema_to_dict(const Schema& schema);

}  // namespace tarnwick::bindings
