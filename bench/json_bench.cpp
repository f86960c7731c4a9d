// The JSON benchmark: names tables of 50k, 200k and 1M keys (the shape of names.json and of a
// fetched table), parsed as the program reads them at start, and written back through the names
// table in the compact form. Time a key must stay flat from the smallest table to the largest.
// Wall time and this process's processor time both, since the machine may be shared.
//   [KEYS...]   the table sizes (default 50000 200000 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "formats/json_text.h"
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

// Wall and processor seconds of one step.
struct Took {
    double wall = 0;
    double cpu = 0;
};

template <class Step>
Took timed(Step&& step) {
    const auto wall = Clock::now();
    const std::clock_t cpu = std::clock();
    step();
    return {std::chrono::duration<double>(Clock::now() - wall).count(),
            static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {50000, 200000, 1000000};

    std::printf("\nJSON names tables: parse, and names table -> JSON -> compact text\n");
    std::printf("%9s %7s | %8s %8s %7s | %8s %8s\n", "keys", "MB", "parse s", "cpu s", "us/key",
                "write s", "cpu s");
    double first_per_key = 0, last_per_key = 0;
    Took largest;
    for (const std::size_t keys : sizes) {
        const std::string text = table_text(keys);
        json::Json parsed;
        const Took parse = timed([&] { parsed = json::parse(text, "benchmark table"); });
        const NamesTable table = NamesTable::from_json(parsed, "benchmark table");
        std::string written;
        const Took write = timed([&] { written = json::to_compact(table.to_json()); });
        if (written != text || table.size() != keys) {
            std::fprintf(stderr, "the table of %zu keys did not come back as it was\n", keys);
            return 1;
        }
        const double per_key = 1e6 * parse.cpu / static_cast<double>(keys);
        if (first_per_key == 0) first_per_key = per_key;
        last_per_key = per_key;
        largest = parse;
        std::printf("%9zu %7.1f | %8.3f %8.3f %7.3f | %8.3f %8.3f\n", keys, text.size() / 1e6,
                    parse.wall, parse.cpu, per_key, write.wall, write.cpu);
    }
    std::printf("parse processor time a key, largest / smallest table: %.2f (goal: about 1)\n",
                last_per_key / first_per_key);
    std::printf(
        "parse of the largest table: %.2f s, %.2f s of processor time (goal: 1M keys "
        "under 2 s)\n",
        largest.wall, largest.cpu);
    return 0;
}
