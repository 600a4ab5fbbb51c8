// Compact JSON output: no blanks or line breaks outside strings.
//
// Strings are copied byte for byte except '"', '\' and bytes below 0x20, which
// are escaped (\b \t \n \f \r, otherwise \u00xx in lower-case hex). Bytes from
// 0x7F up, the solidus included, are written unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {

void append_json_string(std::string& out, std::string_view text);

// Streaming builder. Calls must nest properly: inside an object every value is
// preceded by key(). An object begun with sorted_keys writes its members
// ordered by the bytes of their names (stable for equal names) when it ends.
class JsonWriter {
  public:
    JsonWriter& begin_object(bool sorted_keys = false);
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view text);
    JsonWriter& integer(std::int64_t value);
    JsonWriter& unsigned_integer(std::uint64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    // The text written so far; complete once every container has ended.
    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

  private:
    struct Frame {
        bool object = false;
        bool sorted = false;
        bool first = true;
        int enclosing_sorted = -1;  // innermost sorted frame below this one
        std::vector<std::pair<std::string, std::string>> members;  // sorted objects only
    };

    std::string& buffer();
    void before_value();
    template <class Integer>
    JsonWriter& whole_number(Integer value);

    std::string out_;
    std::vector<Frame> frames_;
    int sorted_ = -1;  // innermost open sorted frame, -1 when none
};

}  // namespace tarnwick
