// The name search.
#include "static_classes/search_order.h"

#include <algorithm>

#include "base/text.h"
#include "formats/regex.h"

namespace kestrune {

namespace {

constexpr std::string_view special = ".|+*?^$()][\\";

// One character (one UTF-8 sequence) as a pattern that matches it literally.
std::string escaped(std::string_view character) {
    std::string out;
    if (character.size() == 1 && special.find(character[0]) != std::string_view::npos) out += '\\';
    out += character;
    return out;
}

}  // namespace

std::string SearchOrder::pattern_builder(std::string pattern, std::string_view character) {
    return pattern + ".*" + escaped(character);
}

std::vector<std::size_t> SearchOrder::find(std::string_view text,
                                           const std::vector<std::string>& strings) {
    if (!is_valid_utf8(text)) return {};  // nothing typed in a window can be malformed
    // The pattern pattern_builder gives, "^.*a.*b.*$", backtracks through every way of placing
    // the characters when a long string almost matches, and PCRE2 gives up after its match
    // limit. Each character's earliest place is always as good as any later one, so every ".*c"
    // becomes the atomic "(?>.*?c)": the same strings match, in linear time.
    std::string pattern = "^";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n =
            std::min(utf8_sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
        pattern += "(?>.*?" + escaped(text.substr(i, n)) + ")";
        i += n;
    }
    pattern += ".*$";

    std::vector<std::size_t> positions;
    const rx::Regex re(pattern, {.ignore_case = true});
    for (std::size_t i = 0; i < strings.size(); ++i)
        if (re.matches(strings[i])) positions.push_back(i);
    return positions;
}

}  // namespace kestrune
