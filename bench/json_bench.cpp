// The JSON benchmark: names tables of 50k, 200k and 1M keys (the shape of names.json and of a
// fetched table), parsed as the program reads them at start, and written back through the names
// table in the compact form. Time a key must stay flat from the smallest table to the largest.
//   [KEYS...]   the table sizes (default 50000 200000 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/json_text.h"
#include "structs_classes/names_table.h"

namespace {

using namespace kestrune;
using Clock = std::chrono::steady_clock;

// Keys like the index names of a real table, values escaped as the program writes them.
std::string table_text(std::size_t keys) {
    std::string text = "{";
    char line[96];
    for (std::size_t i = 0; i < keys; ++i) {
        std::snprintf(line, sizeof line, "%s\"char%07zu_%zu\": \"\\u89d2\\u8272%zu\"",
                      i == 0 ? "" : ", ", i, i % 7, i);
        text += line;
    }
    return text + "}";
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {50000, 200000, 1000000};

    std::printf("\nJSON names tables: parse, and names table -> JSON -> compact text\n");
    std::printf("%9s %9s | %9s %8s | %9s %8s\n", "keys", "MB", "parse s", "us/key", "write s",
                "us/key");
    double first_per_key = 0, last_per_key = 0, largest_parse = 0;
    for (const std::size_t keys : sizes) {
        const std::string text = table_text(keys);
        auto start = Clock::now();
        const json::Json parsed = json::parse(text, "benchmark table");
        const double parse_s = seconds_since(start);
        const NamesTable table = NamesTable::from_json(parsed, "benchmark table");

        start = Clock::now();
        const std::string written = json::to_compact(table.to_json());
        const double write_s = seconds_since(start);
        if (written != text || table.size() != keys) {
            std::fprintf(stderr, "the table of %zu keys did not come back as it was\n", keys);
            return 1;
        }
        const double per_key = 1e6 * parse_s / static_cast<double>(keys);
        if (first_per_key == 0) first_per_key = per_key;
        last_per_key = per_key;
        largest_parse = parse_s;
        std::printf("%9zu %9.1f | %9.3f %8.3f | %9.3f %8.3f\n", keys, text.size() / 1e6, parse_s,
                    per_key, write_s, 1e6 * write_s / static_cast<double>(keys));
    }
    std::printf("parse time a key, largest / smallest table: %.2f (goal: about 1, linear)\n",
                last_per_key / first_per_key);
    std::printf("parse of the largest table: %.2f s (goal: 1M keys under 2 s)\n", largest_parse);
    return 0;
}
