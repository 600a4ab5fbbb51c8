// The Python class Tarnwick: validation of one query or a batch against its own
// copy of a schema.
#include "bindings/py_validator.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bindings/py_results.h"
#include "bindings/py_schema.h"
#include "util/thread_pool.h"
#include "validator/thread_state.h"
#include "validator/validate.h"

namespace tarnwick::bindings {

namespace {

PyObject* validator_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    return trap([&] {
        static const Parameters<1> params{"Tarnwick.__new__()", {"schema"}};
        auto [schema_arg] = params.match(args, kwargs);
        auto schema = extract_schema_argument(schema_arg, "schema");
        return validator_class.wrap(Validator(*schema), type).release();
    });
}

PyObject* validator_schema(PyObject* self, void*) {
    return trap([&] {
        auto validator = validator_class.shared(self);
        return new_schema_object(Schema(validator->schema)).release();
    });
}

PyObject* validator_validate(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                             PyObject* kwnames) {
    return trap([&] {
        static const Parameters<1> params{"Tarnwick.validate()", {"query"}};
        auto [query] = params.match(args, nargs, kwnames);
        auto validator = validator_class.shared(self);
        std::string_view text = text_argument(query, "query");
        return new_validation_result_object(
                   validate_query(text, validator->schema, validator->suggestions))
            .release();
    });
}

// One batch between its argument conversion and its list of results.
struct Batch {
    Shared<Validator> validator;
    std::vector<std::string> texts;
    ThreadPool* pool;
    std::vector<ValidationResult> results;
    std::exception_ptr failure;
};

// Runs without the interpreter lock; touches no Python object.
void run_batch(Batch& batch) noexcept {
    try {
        const Schema& schema = batch.validator->schema;
        const SuggestionIndex& suggestions = batch.validator->suggestions;
        const std::vector<std::string>& texts = batch.texts;
        batch.results = parallel_map<ValidationResult>(
            *batch.pool, texts.size(),
            [&](std::size_t i) { return validate_query(texts[i], schema, suggestions); });
    } catch (...) {
        batch.failure = std::current_exception();
    }
    std::vector<std::string>().swap(batch.texts);
}

PyObject* validator_validate_batch(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                   PyObject* kwnames) {
    // Readied as a worker is, before anything here may throw: the first throw on a thread
    // allocates its exception state, and should that fail the process ends. A pool that
    // could start no worker runs the batch on this thread.
    if (!prepare_validation_thread()) return PyErr_NoMemory();
    Batch* batch = trap([&]() -> Batch* {
        static const Parameters<1> params{"Tarnwick.validate_batch()", {"queries"}};
        auto [queries] = params.match(args, nargs, kwnames);
        auto validator = validator_class.shared(self);
        // Every text is copied out before the lock is released: the workers touch no Python
        // object, only these copies and the validator's own schema.
        std::vector<std::string> texts = text_sequence_argument(queries, "queries");
        // Made (and sized from the environment) with the lock held, so no Python thread can
        // change the environment while it is read.
        ThreadPool& pool = global_pool(&prepare_validation_thread);
        return new Batch{std::move(validator), std::move(texts), &pool, {}, {}};
    });
    if (batch == nullptr) return nullptr;

    PyThreadState* thread_state = PyEval_SaveThread();
    run_batch(*batch);
    // Outside every trap on purpose: when the interpreter is shutting down, taking the lock
    // back ends a daemon thread by unwinding its stack, and a trap or a destructor in the way
    // would abort the process instead. The batch is then left to the exiting process.
    PyEval_RestoreThread(thread_state);

    return trap([&] {
        std::unique_ptr<Batch> owned(batch);
        if (owned->failure) std::rethrow_exception(owned->failure);
        std::vector<ValidationResult>& results = owned->results;
        Ref list = result(PyList_New(static_cast<Py_ssize_t>(results.size())));
        for (std::size_t i = 0; i < results.size(); ++i) {
            Ref object = new_validation_result_object(std::move(results[i]));
            PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), object.release());
        }
        return list.release();
    });
}

PyObject* validator_repr(PyObject* self) {
    return trap([&] {
        auto validator = validator_class.shared(self);
        return to_python(std::string_view("Tarnwick()")).release();
    });
}

PyGetSetDef validator_attributes[] = {
    attribute("schema", validator_schema, "The schema this validator was constructed with."),
    end_of_attributes,
};

PyMethodDef validator_methods[] = {
    method("validate", validator_validate, "validate($self, query)\n--\n\n"),
    method("validate_batch", validator_validate_batch,
           "validate_batch($self, queries)\n--\n\n"
           "Validates multiple queries at once and returns one ValidationResult per query, in "
           "input order.\n\n"
           "The queries are validated in parallel by a worker pool, and the interpreter lock is "
           "released for the duration of the batch, so other Python threads (an asyncio event "
           "loop, for instance) are not blocked."),
    end_of_methods,
};

}  // namespace

NativeClass<Validator> validator_class{"Tarnwick",
                                       "Tarnwick(schema)\n--\n\n",
                                       validator_methods,
                                       validator_attributes,
                                       {.construct = validator_new, .repr = validator_repr}};

}  // namespace tarnwick::bindings
