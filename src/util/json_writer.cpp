/*
 * Builds compact JSON text by appending to out_, while frames_ holds one Frame per open container
 * so that commas and closing brackets land in the right place. Members of an object begun with
 * sorted keys are not written at once: each value goes into the string of that object's newest
 * member, found through sorted_, and the object is put together in name order when it ends, in
 * whatever buffer encloses it. Containers nested inside such a member, sorted or not, write into
 * that member's string as well. Each end call must match the innermost begin.
 */
#include "util/json_writer.h"

#include <algorithm>
#include <charconv>

namespace tarnwick {

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        // Flush the plain run before the byte that needs escaping, then skip past it; for a"b this
        // copies a, writes \", and leaves b to the final append.
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case 0x09:
                out += "\\t";
                break;
            case 0x0A:
                out += "\\n";
                break;
            case 0x0C:
                out += "\\f";
                break;
            case 0x0D:
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

std::string& JsonWriter::buffer() {
    // Inside a sorted object, output goes to the value of its newest member, so key() must have
    // added one before any value is written.
    return sorted_ < 0 ? out_ : frames_[sorted_].members.back().second;
}

void JsonWriter::before_value() {
    if (frames_.empty() || frames_.back().object) return;  // key() placed the separator
    Frame& array = frames_.back();
    if (!array.first) buffer() += ',';
    array.first = false;
}

JsonWriter& JsonWriter::begin_object(bool sorted_keys) {
    before_value();
    // A sorted object writes its opening brace only in end_object, once all its members are known.
    if (!sorted_keys) buffer() += '{';
    Frame frame;
    frame.object = true;
    frame.sorted = sorted_keys;
    frame.enclosing_sorted = sorted_;
    frames_.push_back(std::move(frame));
    if (sorted_keys) sorted_ = static_cast<int>(frames_.size()) - 1;
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    // Restore sorted_ before calling buffer(), so the finished object lands in the enclosing
    // destination and not in one of its own members.
    sorted_ = frame.enclosing_sorted;
    std::string& out = buffer();
    if (frame.sorted) {
        // A stable sort keeps members with equal names in the order key() added them; keys b, a, b
        // come out as a, b, b.
        std::stable_sort(frame.members.begin(), frame.members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
        bool first = true;
        for (const auto& [name, value] : frame.members) {
            if (!first) out += ',';
            first = false;
            append_json_string(out, name);
            out += ':';
            out += value;
        }
    }
    out += '}';
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    buffer() += '[';
    Frame frame;
    frame.enclosing_sorted = sorted_;
    frames_.push_back(std::move(frame));
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    frames_.pop_back();
    buffer() += ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    Frame& object = frames_.back();
    if (object.sorted) {
        object.members.emplace_back(std::string(name), std::string());
        return *this;
    }
    std::string& out = buffer();
    if (!object.first) out += ',';
    object.first = false;
    append_json_string(out, name);
    out += ':';
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    before_value();
    append_json_string(buffer(), text);
    return *this;
}

template <class Integer>
JsonWriter& JsonWriter::whole_number(Integer value) {
    before_value();
    char digits[24];
    // 24 bytes hold the longest decimal forms of both types: 20 characters for the int64 minimum
    // with its sign, and 20 digits for the uint64 maximum.
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer().append(digits, end);
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) { return whole_number(value); }

JsonWriter& JsonWriter::unsigned_integer(std::uint64_t value) { return whole_number(value); }

JsonWriter& JsonWriter::boolean(bool value) {
    before_value();
    buffer() += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    buffer() += "null";
    return *this;
}

}  // namespace tarnwick
