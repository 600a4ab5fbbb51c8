/*
 * Converts between a Schema and its dict form. schema_from_dicts walks the nodes dict and then the
 * relationships dict with DictWalk, turning each value through property_set or relationship_def.
 * Those helpers return nullopt for any wrongly shaped value and clear ordinary Python errors, so
 * the caller can raise one TypeError that names the label or type. schema_to_dict goes the other
 * way, reading labels and types from the Schema and giving sorted property lists.
 */
#include "bindings/py_schema_dict.h"

#include <optional>
#include <string>

#include "bindings/convert.h"
#include "bindings/trap.h"

namespace tarnwick::bindings {
namespace {

// Walks a dict while Python code (a caller's __iter__, __len__, ...) may run between steps:
// each key and value is held by a strong reference, and a dict that changes size or keys
// on the way stops the walk instead of being read inconsistently.
class DictWalk {
  public:
    // The entry count is taken once, at construction, and every later step is checked against it.
    explicit DictWalk(PyObject* dict) : dict_(dict), size_(PyDict_GET_SIZE(dict)) {}

    // position_ is PyDict_Next's cursor and seen_ counts the entries returned so far.
    bool next(Ref& key, Ref& value) {
        if (PyDict_GET_SIZE(dict_) != size_) {
            throw InternalFailure("dictionary changed size during iteration");
        }
        PyObject* borrowed_key = nullptr;
        PyObject* borrowed_value = nullptr;
        if (!PyDict_Next(dict_, &position_, &borrowed_key, &borrowed_value)) return false;
        // More entries than the dict had: keys were replaced behind our back.
        if (++seen_ > size_) throw InternalFailure("dictionary keys changed during iteration");
        // Strong references keep the key and value alive while later Python code, such as a
        // value's __iter__, may remove them from the dict.
        key = Ref::borrow(borrowed_key);
        value = Ref::borrow(borrowed_value);
        return true;
    }

  private:
    PyObject* dict_;
    Py_ssize_t size_;
    Py_ssize_t position_ = 0;
    Py_ssize_t seen_ = 0;
};

std::optional<std::string> utf8_text(PyObject* object) {
    if (!PyUnicode_Check(object)) return std::nullopt;
    Py_ssize_t size = 0;
    // Fails for a str that cannot be encoded as UTF-8, such as one containing a lone surrogate;
    // the explicit size keeps embedded NUL characters.
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
    if (utf8 == nullptr) {
        // a refused value gets the caller's fixed message instead
        drop_ordinary_error();
        return std::nullopt;
    }
    return std::string(utf8, static_cast<std::size_t>(size));
}

// A sequence of str other than a str itself; nothing on refusal.
std::optional<PropertySet> property_set(PyObject* value) {
    // A str is excluded because it is itself a sequence of str: 'name' would otherwise become the
    // properties n, a, m, e. A set is refused because PySequence_Check rejects it.
    if (PyUnicode_Check(value) || !PySequence_Check(value)) return std::nullopt;
    Ref iterator = Ref::steal(PyObject_GetIter(value));
    if (!iterator) {
        drop_ordinary_error();
        return std::nullopt;
    }
    PropertySet properties;
    // PyIter_Next returns NULL both at the end and on an error, which the check after the loop
    // tells apart.
    while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
        std::optional<std::string> name = utf8_text(item.get());
        // One non-str item rejects the whole value.
        if (!name) return std::nullopt;
        properties.insert(std::move(*name));
    }
    if (PyErr_Occurred()) {
        drop_ordinary_error();
        return std::nullopt;
    }
    return properties;
}

std::optional<RelationshipDef> relationship_def(PyObject* value) {
    // Only a tuple (or a tuple subclass) with exactly three items is accepted, for example
    // ('Person', 'Movie', ['role']); a list of three is refused.
    if (!PyTuple_Check(value) || PyTuple_GET_SIZE(value) != 3) return std::nullopt;
    std::optional<std::string> src = utf8_text(PyTuple_GET_ITEM(value, 0));
    if (!src) return std::nullopt;
    std::optional<std::string> tgt = utf8_text(PyTuple_GET_ITEM(value, 1));
    if (!tgt) return std::nullopt;
    std::optional<PropertySet> properties = property_set(PyTuple_GET_ITEM(value, 2));
    if (!properties) return std::nullopt;
    return RelationshipDef{std::move(*src), std::move(*tgt), std::move(*properties)};
}

}  // namespace

Schema schema_from_dicts(PyObject* nodes, PyObject* relationships) {
    Schema schema;
    Ref key;
    Ref value;
    for (DictWalk walk(nodes); walk.next(key, value);) {
        // The label string is made before the value is checked so that the error message can name
        // it.
        std::string label(text(key.get()));
        std::optional<PropertySet> properties = property_set(value.get());
        if (!properties) {
            throw_error(PyExc_TypeError,
                        "Expected list[str] for node properties of label '" + label + "'");
        }
        // A dict cannot hold the same key twice, so each label is set once.
        schema.set_node(std::move(label), std::move(*properties));
    }
    for (DictWalk walk(relationships); walk.next(key, value);) {
        std::string rel_type(text(key.get()));
        std::optional<RelationshipDef> def = relationship_def(value.get());
        if (!def) {
            throw_error(PyExc_TypeError, "Expected (str, str, list[str]) for relationship '" +
                                             rel_type + "', e.g. ('Person', 'Movie', ['role'])");
        }
        schema.set_relationship(std::move(rel_type), std::move(*def));
    }
    return schema;
}

Ref schema_to_dict(const Schema& schema) {
    Ref nodes = result(PyDict_New());
    for (const std::string& label : schema.node_labels()) {
        set_item(nodes.get(), label, text_list(schema.node_properties(label)));
    }
    Ref relationships = result(PyDict_New());
    for (const std::string& rel_type : schema.rel_types()) {
        // The dereference relies on every name returned by rel_types() having a definition.
        const RelationshipDef& def = *schema.find_relationship(rel_type);
        Ref entry = result(PyTuple_New(3));
        PyTuple_SET_ITEM(entry.get(), 0, to_python(def.src_label).release());
        PyTuple_SET_ITEM(entry.get(), 1, to_python(def.tgt_label).release());
        // Relationship properties are sorted explicitly, so the output order is fixed.
        PyTuple_SET_ITEM(entry.get(), 2, text_list(sorted_texts(def.property_set)).release());
        set_item(relationships.get(), rel_type, entry);
    }
    Ref dict = result(PyDict_New());
    // The shape matches what schema_from_dicts accepts, so the result can be passed back through
    // from_dict or Schema(**d).
    set_item(dict.get(), "nodes", nodes);
    set_item(dict.get(), "relationships", relationships);
    return dict;
}

}  // namespace tarnwick::bindings
