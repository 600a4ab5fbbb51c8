// Reading the JSON form: an object with "nodes" and "relationships" (other
// members skipped), or the two-element array [nodes, relationships].
#include "schema/schema.h"
#include "util/json_reader.h"

namespace tarnwick {
namespace {

using Step = JsonReader::Step;

// Steers a JsonReader through the schema shape and fills schema_ as entries arrive. Each step
// returns false as soon as the reader has recorded a failure. Because the reader keeps only the
// first failure, error() reports the earliest problem.
class SchemaJsonReader {
  public:
    explicit SchemaJsonReader(std::string_view text) : reader_(text) {}

    SchemaJsonResult read() {
        // finish() runs only after a full schema has been read, so any text after it is refused as
        // trailing characters.
        if (read_schema() && reader_.finish()) return {std::move(schema_), {}};
        return {std::nullopt, reader_.error()};
    }

  private:
    // Fails with "invalid type" unless the next value starts with `open`.
    bool expect(char open, std::string_view what) {
        const std::optional<char> next = reader_.peek();
        // peek has already skipped whitespace, so an empty next value here means the input is
        // exhausted.
        if (!next) return reader_.fail("EOF while parsing a value"), false;
        if (*next == open) return true;
        std::string found;
        // describe_value consumes the offending value, so the reported position lands just past
        // it. If describing it fails instead, that failure's own message is the one kept.
        if (reader_.describe_value(found)) {
            reader_.fail("invalid type: " + found + ", expected " + std::string(what));
        }
        return false;
    }

    bool invalid_length(std::size_t count, std::string_view what) {
        reader_.fail("invalid length " + std::to_string(count) + ", expected " + std::string(what));
        return false;
    }

    // The next array element, or "invalid length {count}" when the array ends.
    bool element(std::size_t count, std::string_view what) {
        const Step step = reader_.next_element();
        // The array ended early. `count` is the number of elements already read; for example, a
        // relationship array ["A"] reports length 1.
        if (step == Step::End) return invalid_length(count, what);
        // Failed yields false too, with the message already recorded by the reader.
        return step == Step::Item;
    }

    // A fixed-length array must end here; a further element is refused.
    bool close_array() {
        const Step step = reader_.next_element();
        // fail_at_next steps over the first byte of the extra element, so the column points at it.
        if (step == Step::Item) reader_.fail_at_next("trailing characters");
        return step == Step::End;
    }

    bool read_schema() {
        const std::optional<char> next = reader_.peek();
        if (next == '{') return read_schema_object();
        if (next == '[') return read_schema_array();
        // Neither an object nor an array is accepted, so anything else is reported as the wrong
        // type for struct Schema, or as EOF when nothing is left.
        return expect('{', "struct Schema");
    }

    bool read_schema_object() {
        reader_.begin_object();
        bool have_nodes = false, have_relationships = false;
        std::string name;
        for (;;) {
            const Step step = reader_.next_member(name);
            if (step == Step::Failed) return false;
            if (step == Step::End) break;
            if (name == "nodes" || name == "relationships") {
                // Both known members share one duplicate check through a reference to their own
                // flag, and each is read at most once.
                bool& seen = name == "nodes" ? have_nodes : have_relationships;
                if (seen) return reader_.fail("duplicate field `" + name + "`"), false;
                seen = true;
                if (!(name == "nodes" ? read_nodes() : read_relationships())) return false;
            } else if (!reader_.skip_value()) {
                return false;
            }
        }
        // Members may come in any order and unknown ones are skipped. When both required members
        // are absent, the missing nodes is reported first.
        if (!have_nodes) return reader_.fail("missing field `nodes`"), false;
        if (!have_relationships) return reader_.fail("missing field `relationships`"), false;
        return true;
    }

    bool read_schema_array() {
        static constexpr std::string_view kWhat = "struct Schema with 2 elements";
        reader_.begin_array();
        // The order of the && chain is the element order. For example, [{},{}] gives an empty
        // schema, [{}] fails with invalid length 1, and [{},{},1] fails with trailing characters.
        return element(0, kWhat) && read_nodes() && element(1, kWhat) && read_relationships() &&
               close_array();
    }

    // A JSON object, each member read by `member(key)`.
    template <class Member>
    bool read_map(Member&& member) {
        if (!expect('{', "a map")) return false;
        reader_.begin_object();
        std::string key;
        for (;;) {
            const Step step = reader_.next_member(key);
            // A closed object is success; Failed is passed on as false.
            if (step != Step::Item) return step == Step::End;
            if (!member(key)) return false;
        }
    }

    bool read_nodes() {
        return read_map([&](const std::string& label) {
            PropertySet properties;
            if (!read_names(properties)) return false;
            // A label repeated within the object calls set_node again, so the later property list
            // replaces the earlier one.
            schema_.set_node(label, std::move(properties));
            return true;
        });
    }

    bool read_relationships() {
        static constexpr std::string_view kWhat = "a tuple of size 3";
        return read_map([&](const std::string& rel_type) {
            if (!expect('[', kWhat)) return false;
            reader_.begin_array();
            RelationshipDef def;
            // Each of the three positions is checked in turn. For example, ["A","B"] reaches
            // element 2, finds the array closed and reports invalid length 2, expected a tuple of
            // size 3.
            if (!(element(0, kWhat) && read_text(def.src_label) && element(1, kWhat) &&
                  read_text(def.tgt_label) && element(2, kWhat) && read_names(def.property_set) &&
                  close_array())) {
                return false;
            }
            // A repeated type likewise replaces its earlier definition.
            schema_.set_relationship(rel_type, std::move(def));
            return true;
        });
    }

    bool read_names(PropertySet& names) {
        if (!expect('[', "a sequence")) return false;
        reader_.begin_array();
        std::string name;
        for (;;) {
            const Step step = reader_.next_element();
            if (step != Step::Item) return step == Step::End;
            if (!read_text(name)) return false;
            // `name` is reused for every element; read_string clears it before each read.
            names.insert(name);
        }
    }

    // expect only peeks, so read_string still starts at the opening quote as it requires.
    bool read_text(std::string& out) { return expect('"', "a string") && reader_.read_string(out); }

    JsonReader reader_;
    Schema schema_;
};

}  // namespace

SchemaJsonResult schema_from_json(std::string_view text) { return SchemaJsonReader(text).read(); }

}  // namespace tarnwick
