// Time per unknown name of "did you mean", against schemas of 10, 1,000 and 10,000 labels,
// relationship types and keys of one label, and of as many numbered labels (Label0, Label1, ...),
// whose shared bytes let few candidates be ruled out before their distance is worked out. Each
// query names 100 unknown labels, types or keys (near: one edit from a schema name; far: random
// letters, or for numbered labels "Lbl" and digits), and its time less that of the same
// query naming as many known names, over 100, is the cost of one unknown name: the search, its
// message, suggestion and fix. Validation goes as a validator's does, through its own schema
// copy and the suggestion lists made from it on first need and kept; the lists per validation
// column shows what a validation without shared lists pays, the lists made once per query.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "schema/schema.h"
#include "validator/suggestion_index.h"
#include "validator/validate.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUnknown = 100;

class Random {
  public:
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    std::size_t below(std::size_t n) { return next() % n; }

  private:
    std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

const char* const kSyllables[] = {"ka",  "ro",  "mi",  "ten", "dor", "vel", "sa",  "lin", "por",
                                  "ex",  "qua", "bi",  "nor", "ul",  "tra", "gen", "fi",  "mar",
                                  "sol", "ad",  "cen", "ho",  "ly",  "zu",  "pe",  "wes", "in",
                                  "ob",  "ran", "cu",  "de",  "tor", "am",  "ski", "val", "ne"};

// A word of 2 to 4 syllables, each capitalised or upper-cased as `style` asks.
std::string word(Random& random, char style) {
    std::string out;
    const std::size_t parts = 2 + random.below(3);
    for (std::size_t p = 0; p < parts; ++p) {
        std::string syllable = kSyllables[random.below(std::size(kSyllables))];
        if (style == 'U') {
            for (char& c : syllable) c = static_cast<char>(c - 'a' + 'A');
            if (p > 0 && random.below(2)) out += '_';
        } else if (style == 'C' || p > 0) {
            syllable[0] = static_cast<char>(syllable[0] - 'a' + 'A');
        }
        out += syllable;
    }
    return out;
}

std::vector<std::string> distinct_words(Random& random, std::size_t count, char style) {
    std::set<std::string> seen;
    std::vector<std::string> out;
    while (out.size() < count) {
        std::string w = word(random, style);
        if (seen.insert(w).second) out.push_back(std::move(w));
    }
    return out;
}

// One edit of a random letter: a substitution, insertion or deletion.
std::string misspelt(Random& random, std::string text) {
    const std::size_t at = random.below(text.size());
    const char letter = static_cast<char>('a' + random.below(26));
    switch (random.below(3)) {
        case 0:
            text[at] = letter;
            break;
        case 1:
            text.insert(text.begin() + static_cast<long>(at), letter);
            break;
        default:
            if (text.size() > 1) text.erase(at, 1);
            break;
    }
    return text;
}

std::string far_name(Random& random, bool numbered) {
    if (numbered) return "Lbl" + std::to_string(random.below(1000000));
    std::string out(5 + random.below(10), 'a');
    for (char& c : out) c = static_cast<char>('a' + random.below(26));
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

struct Case {
    std::vector<std::string> known, unknown;
};

// `kUnknown` names the schema lacks, distinct, and as many names it has (repeats allowed).
Case names_of(Random& random, const std::vector<std::string>& names, bool near, bool numbered) {
    const std::set<std::string> have(names.begin(), names.end());
    std::set<std::string> taken;
    Case c;
    while (c.unknown.size() < kUnknown) {
        const std::string& from = names[random.below(names.size())];
        std::string name = near ? misspelt(random, from) : far_name(random, numbered);
        if (have.count(name) || !taken.insert(name).second) continue;
        c.unknown.push_back(std::move(name));
        c.known.push_back(names[random.below(names.size())]);
    }
    return c;
}

std::string joined(const std::vector<std::string>& names, const char* before, const char* between,
                   const char* after, const char* each_after = "") {
    std::string out = before;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += between;
        out += names[i];
        out += each_after;
    }
    return out + after;
}

// How a validator validates.
struct Validator {
    explicit Validator(const tarnwick::Schema& from) : schema(from), suggestions(schema) {}
    tarnwick::ValidationResult validate(const std::string& query) const {
        return tarnwick::validate_query(query, schema, suggestions);
    }
    tarnwick::Schema schema;
    tarnwick::SuggestionIndex suggestions;
};

template <class Run>
double seconds_per_call(Run&& run) {
    int reps = 1;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) run();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        best = std::min(best, s / reps);
        if (s < 0.02) reps = static_cast<int>(reps * 0.03 / std::max(s, 1e-6)) + 1;
    }
    return best;
}

void check(const tarnwick::ValidationResult& result, std::size_t errors) {
    if (result.error_count != errors) {
        const std::vector<std::string> texts = result.errors();
        std::fprintf(stderr, "expected %zu errors, got %zu: %s\n", errors, result.error_count,
                     texts.empty() ? "" : texts[0].c_str());
        std::exit(1);
    }
}

// Microseconds per unknown name: the shared lists, then lists made per validation.
std::pair<double, double> per_name(const Validator& validator, const std::string& known_query,
                                   const std::string& unknown_query) {
    check(validator.validate(known_query), 0);
    check(validator.validate(unknown_query), kUnknown);
    const double known = seconds_per_call([&] { validator.validate(known_query); });
    const double unknown = seconds_per_call([&] { validator.validate(unknown_query); });
    const double known_plain =
        seconds_per_call([&] { tarnwick::validate_query(known_query, validator.schema); });
    const double unknown_plain =
        seconds_per_call([&] { tarnwick::validate_query(unknown_query, validator.schema); });
    return {1e6 * (unknown - known) / kUnknown, 1e6 * (unknown_plain - known_plain) / kUnknown};
}

// Microseconds of a new validator's first validation naming one unknown name, less that of one
// naming a known name: with shared lists, the making of the list is in it.
double first_search_us(const tarnwick::Schema& schema, const std::string& known_query,
                       const std::string& unknown_query) {
    double unknown = 1e30, known = 1e30;
    for (int round = 0; round < 9; ++round) {
        const Validator unknown_first(schema);
        const Validator known_first(schema);
        const auto t0 = Clock::now();
        check(unknown_first.validate(unknown_query), 1);
        const auto t1 = Clock::now();
        check(known_first.validate(known_query), 0);
        const auto t2 = Clock::now();
        unknown = std::min(unknown, std::chrono::duration<double, std::micro>(t1 - t0).count());
        known = std::min(known, std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    return unknown - known;
}

// A query naming each of `names` at one place of one pattern, validated by `validator`.
struct Shape {
    const char* list;
    const std::vector<std::string>* names;
    const Validator* validator;
    bool numbered;
    const char *before, *between, *after, *each_after;

    std::string query(const std::vector<std::string>& written) const {
        return joined(written, before, between, after, each_after);
    }
};

}  // namespace

int main() {
    std::printf("| list | names | unknown | us per unknown name | lists per validation |\n");
    std::printf("|---|---:|---|---:|---:|\n");
    std::vector<std::string> first_searches;
    for (std::size_t size : {10, 1000, 10000}) {
        Random random;
        const std::vector<std::string> labels = distinct_words(random, size, 'C');
        const std::vector<std::string> types = distinct_words(random, size, 'U');
        const std::vector<std::string> keys = distinct_words(random, size, 'l');
        tarnwick::Schema schema;
        for (const std::string& label : labels) schema.set_node(label, {"name"});
        schema.set_node("Holder", tarnwick::PropertySet(keys.begin(), keys.end()));
        for (const std::string& type : types) schema.set_relationship(type, "Holder", "Holder", {});
        const Validator validator(schema);
        std::vector<std::string> numbers;
        tarnwick::Schema numbered;
        for (std::size_t i = 0; i < size; ++i) {
            numbers.push_back("Label" + std::to_string(i));
            numbered.set_node(numbers.back(), {"name"});
        }
        const Validator numbered_validator(numbered);
        const Shape shapes[] = {
            {"labels", &labels, &validator, false, "MATCH (n:", ":", ") RETURN n", ""},
            {"types", &types, &validator, false, "MATCH (a)-[r:", "|", "]-(b) RETURN r", ""},
            {"keys", &keys, &validator, false, "MATCH (n:Holder {", ", ", "}) RETURN n", ": 1"},
            {"numbered labels", &numbers, &numbered_validator, true, "MATCH (n:", ":", ") RETURN n",
             ""},
        };
        for (bool near : {true, false}) {
            for (const Shape& shape : shapes) {
                const Case c = names_of(random, *shape.names, near, shape.numbered);
                const auto [shared, per_validation] =
                    per_name(*shape.validator, shape.query(c.known), shape.query(c.unknown));
                std::printf("| %s | %zu | %s | %.2f | %.2f |\n", shape.list, size,
                            near ? "near" : "far", shared, per_validation);
            }
        }
        for (const Shape& shape : shapes) {
            const Case c = names_of(random, *shape.names, true, shape.numbered);
            char line[160];
            std::snprintf(line, sizeof line,
                          "first unknown name of a new validator, %zu %s: %.1f us", size,
                          shape.list,
                          first_search_us(shape.validator->schema, shape.query({c.known[0]}),
                                          shape.query({c.unknown[0]})));
            first_searches.push_back(line);
        }
    }
    for (const std::string& line : first_searches) std::printf("%s\n", line.c_str());
    return 0;
}
