// Pull reader over JSON text (RFC 8259) for callers that know the shape they
// expect. Containers are entered and walked one member or element at a time;
// values of no interest are skipped with a loop, never recursion, so nesting
// depth costs heap, not stack.
//
// The first error stops the reader; error() then gives the message followed by
// " at line {line} column {column}". The position is that of the last byte the
// reader consumed: an offending byte is consumed before the error is raised,
// and at the end of the text it is the last byte. Lines count from 1 and end
// after each line feed (0x0A) only; a line feed belongs to the line it ends.
// Columns count bytes from 1 within the line. Before any byte is consumed the
// position is line 1 column 0.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    enum class Step { Item, End, Failed };

    // Skips whitespace and shows the next byte without consuming it; nothing at the end.
    std::optional<char> peek();

    // Consume the opening bracket that peek() showed.
    void begin_object();
    void begin_array();

    // Moves to the next member of the innermost object: Item after reading its name
    // into `name` and the colon, End after the closing brace.
    Step next_member(std::string& name);
    // Moves to the next element of the innermost array: Item when one follows (not
    // consumed), End after the closing bracket.
    Step next_element();

    // Reads the string that peek() showed ('"').
    bool read_string(std::string& out);
    // Reads and discards one value of any kind.
    bool skip_value();
    // Reads the value that starts here and describes it for "invalid type" messages:
    // "unit value", "boolean `true`", "integer `5`", "floating point `1.5`",
    // "string \"...\"", and for containers (only the bracket is consumed) "sequence"
    // or "map". False after an error in the value itself.
    bool describe_value(std::string& description);

    // Consumes the next byte and fails with `message` there (for "trailing characters").
    void fail_at_next(std::string message);
    // Fails with `message` at the current position.
    void fail(std::string message);
    // After the top-level value: only whitespace may follow.
    bool finish();

    bool failed() const { return failed_; }
    // The first error's message and position.
    std::string error() const;

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    void skip_whitespace();
    Step next_member_name(std::string* name);
    bool read_string_body(std::string* out);
    bool read_utf8(std::string* out);
    bool read_escape(std::string* out);
    bool read_hex4(unsigned& value);
    bool read_literal(std::string_view word);
    bool read_number(std::string* description);
    // Reads a scalar, or opens a container (its members are read by the caller's loop).
    bool start_value();

    // Open containers, innermost last.
    enum Open : unsigned char { kArray = 0, kObject = 1, kFirst = 2 };
    Step next_entry(Open kind, char close, const char* eof, const char* comma);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<unsigned char> open_;
    bool failed_ = false;
    std::string message_;
    std::size_t error_pos_ = 0;
};

}  // namespace tarnwick
