// SearchOrder: the search box's pattern — the typed characters in order, anything between them,
// any letter case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class SearchOrder {
  public:
    // The pattern extended by one character (one UTF-8 sequence): ".*" and the character,
    // escaped when it is one of . | + * ? ^ $ ( ) ] [ and the backslash.
    static std::string pattern_builder(std::string pattern, std::string_view character);

    // The positions, ascending, of the strings that hold the characters of `text` in order.
    static std::vector<std::size_t> find(std::string_view text,
                                         const std::vector<std::string>& strings);
};

}  // namespace kestrune
