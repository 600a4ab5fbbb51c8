#include "bindings/py_generator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "bindings/py_schema.h"
#include "util/memory_ceiling.h"

namespace tarnwick::bindings {
namespace {

// No query is shorter than «CREATE (n:) RETURN n», and each becomes a str object
// in a list slot: a batch needs at least this many bytes per query.
constexpr std::uint64_t kMinBytesPerQuery = sizeof(PyObject*) + sizeof(PyASCIIObject) + 21;

// Batches from this size on are checked against the memory the process can get.
constexpr std::uint64_t kProbedBatchSize = 1 << 16;

// False when n queries cannot possibly be held: more list slots than a list can
// have, or more bytes than the process can get (physical memory, its address-space
// and data limits, its cgroup's limit). Refusing up front spares the state, and the
// process, a batch that would run out of memory part of the way through.
bool batch_fits(std::uint64_t n) {
    if (n > static_cast<std::uint64_t>(PY_SSIZE_T_MAX) / sizeof(PyObject*)) return false;
    // Reading the limits costs about as much as a hundred queries: small batches, which
    // a failure part of the way leaves no worse off, go without.
    if (n < kProbedBatchSize) return true;
    return n <= memory_ceiling() / kMinBytesPerQuery;
}

std::string generated_or_raise(GenerateResult&& outcome) {
    if (const CypherError* error = std::get_if<CypherError>(&outcome)) {
        error_to_value_error(*error);
    }
    return std::get<std::string>(std::move(outcome));
}

// A call that fails gives back the draws it made, so the generator goes on as if it had
// never been called.
template <class Body>
PyObject* restoring_state_on_failure(CypherGenerator& generator, Body&& body) {
    const RngState before = generator.rng_state;
    try {
        return body();
    } catch (...) {
        generator.rng_state = before;
        throw;
    }
}

PyObject* generator_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    return trap([&] {
        static const Parameters<2> params{"CypherGenerator.__new__()", {"schema", "seed"}, 1};
        auto [schema_arg, seed_arg] = params.match(args, kwargs);
        auto schema = extract_schema_argument(schema_arg, "schema");
        std::optional<std::uint64_t> seed;
        if (seed_arg != nullptr && seed_arg != Py_None) seed = u64_argument(seed_arg, "seed");
        CypherGenerator value = new_generator(Schema(*schema), seed);
        return cypher_generator_class.wrap(std::move(value), type).release();
    });
}

PyObject* generate_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                          PyObject* kwnames) {
    return trap([&] {
        static const Parameters<1> params{"CypherGenerator.generate()", {"query_type"}};
        auto [type_arg] = params.match(args, nargs, kwnames);
        auto generator = cypher_generator_class.exclusive(self);
        std::string_view query_type = text_argument(type_arg, "query_type");
        return restoring_state_on_failure(*generator, [&] {
            return to_python(generated_or_raise(generate(*generator, query_type))).release();
        });
    });
}

PyObject* generate_batch_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                PyObject* kwnames) {
    return trap([&] {
        static const Parameters<2> params{"CypherGenerator.generate_batch()", {"query_type", "n"}};
        auto [type_arg, n_arg] = params.match(args, nargs, kwnames);
        auto generator = cypher_generator_class.exclusive(self);
        std::string_view query_type = text_argument(type_arg, "query_type");
        const std::uint64_t n = u64_argument(n_arg, "n");
        if (!batch_fits(n)) {
            throw_error(PyExc_MemoryError, "generate_batch: n = " + std::to_string(n) +
                                               " queries cannot be held in memory");
        }
        // The list is the reservation: when it cannot be had, nothing was drawn.
        Ref list = checked(PyList_New(static_cast<Py_ssize_t>(n)));
        // Memory can still run out part of the way through a batch.
        return restoring_state_on_failure(*generator, [&] {
            for (std::uint64_t i = 0; i < n; ++i) {
                std::string query = generated_or_raise(generate(*generator, query_type));
                PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), to_python(query).release());
            }
            return list.release();
        });
    });
}

PyObject* supported_types_method(PyObject*, PyObject*) {
    return trap([] { return text_list(kQueryTypes).release(); });
}

PyObject* generator_repr(PyObject* self) {
    return trap([&] {
        auto generator = cypher_generator_class.shared(self);
        return to_python("CypherGenerator()").release();
    });
}

PyMethodDef generator_methods[] = {
    method("generate", generate_method, "generate($self, query_type)\n--\n\n"),
    method("generate_batch", generate_batch_method,
           "generate_batch($self, query_type, n)\n--\n\n"
           "Generates n queries of one type in a single call: the same queries as n calls\n"
           "of generate(query_type), without the per-call Python overhead.\n"
           "\n"
           "Parameters\n"
           "----------\n"
           "query_type : str\n"
           "    One of the types returned by supported_types().\n"
           "n : int\n"
           "    Number of queries to generate.\n"
           "\n"
           "Returns\n"
           "-------\n"
           "list[str]\n"
           "    The generated Cypher query strings.\n"
           "\n"
           "Raises\n"
           "------\n"
           "ValueError\n"
           "    If query_type is not supported.\n"),
    static_noargs("supported_types", supported_types_method, "supported_types()\n--\n\n"),
    end_of_methods,
};

}  // namespace

NativeClass<CypherGenerator> cypher_generator_class{
    "CypherGenerator",
    "CypherGenerator(schema, seed=None)\n--\n\n",
    generator_methods,
    nullptr,
    {.construct = generator_new, .repr = generator_repr}};

}  // namespace tarnwick::bindings
