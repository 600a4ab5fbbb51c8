// The failure value shared by the builder, parse_query and the generator. It depends on nothing,
// and the parser and the generator have only util/ in common.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

struct CypherError {
    enum class Kind { Parse, Semantic, Generator };

    Kind kind;
    std::string message;

    static CypherError parse(std::string message) { return {Kind::Parse, std::move(message)}; }
    static CypherError semantic(std::string message) {
        return {Kind::Semantic, std::move(message)};
    }
    static CypherError generator(std::string message) {
        return {Kind::Generator, std::move(message)};
    }

    // What users see: the kind's prefix followed directly by the message.
    std::string display() const {
        std::string_view prefix = kind == Kind::Parse      ? "Parse error: "
                                  : kind == Kind::Semantic ? "Semantic error: "
                                                           : "Generator error: ";
        std::string out(prefix);
        out += message;
        return out;
    }
};

}  // namespace tarnwick
