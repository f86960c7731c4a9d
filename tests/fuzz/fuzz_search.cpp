// Fuzz target: the search box. The first line is the typed text, every further line a name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "fuzz_input.h"
#include "static_classes/search_order.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzing::as_text(data, size);
    const std::size_t first_end = input.find('\n');
    const std::string_view text = input.substr(0, first_end);
    std::vector<std::string> names;
    if (first_end != std::string_view::npos) {
        std::string_view rest = input.substr(first_end + 1);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            names.emplace_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    const std::vector<std::size_t> found = SearchOrder::find(text, names);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i] >= names.size() || (i > 0 && found[i] <= found[i - 1])) __builtin_trap();
    }
    // Every name holds the empty text, except those that are not UTF-8 and match nothing.
    if (text.empty()) {
        const auto usable = std::count_if(names.begin(), names.end(),
                                          [](const std::string& n) { return is_valid_utf8(n); });
        if (found.size() != static_cast<std::size_t>(usable)) __builtin_trap();
    }
    return 0;
}
