// Compiled gettext catalogs written by the tests, in either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

// A .mo file of `entries` (source, translation) as msgfmt lays it out, without a hash table.
inline std::string mo_file(std::vector<std::pair<std::string, std::string>> entries,
                           bool big_endian = false) {
    std::string out;
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? 24 - 8 * i : 8 * i;
            out.push_back(static_cast<char>((value >> shift) & 0xff));
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t sources = 28, translations = sources + 8 * count;
    std::uint32_t at = translations + 8 * count;
    word(0x950412de);
    word(0);
    word(count);
    word(sources);
    word(translations);
    word(0);
    word(at);
    std::string strings;
    for (const bool translated : {false, true}) {
        for (const auto& entry : entries) {
            const std::string& text = translated ? entry.second : entry.first;
            word(static_cast<std::uint32_t>(text.size()));
            word(at);
            strings += text + '\0';
            at += static_cast<std::uint32_t>(text.size()) + 1;
        }
    }
    return out + strings;
}

}  // namespace kestrune::testing
