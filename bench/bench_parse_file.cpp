// Parse time of one query read from a file, for bench_shapes.py: prints the
// best seconds per parse_cypher call as JSON. The query is read once and
// parsed `reps` times a round; the best round wins.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "parser/grammar/parse.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s QUERY_FILE [REPS] [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string query((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int reps = argc > 2 ? std::atoi(argv[2]) : 1;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    double best = 1e30;
    bool parsed = false;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) {
            auto outcome = tarnwick::parse_cypher(tarnwick::Rule::cypher, query);
            parsed = std::holds_alternative<tarnwick::ParseTree>(outcome);
        }
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
        if (s < best) best = s;
    }
    std::printf("{\"seconds\": %.9g, \"parsed\": %s}\n", best, parsed ? "true" : "false");
    return 0;
}
