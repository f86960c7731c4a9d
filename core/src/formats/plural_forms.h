// The plural expression of a catalog's header ("Plural-Forms: nplurals=2; plural=(n != 1);"),
// checked before any catalog reaches a reader that evaluates it: the window toolkit's parser
// recurses once per nesting level and operator, so a few kilobytes of parentheses end the
// program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

// How deeply a plural expression may nest, counting parentheses, "!", the branches of "?:" and
// every binary operator of a chain. Real languages need a dozen or two.
inline constexpr int max_plural_depth = 100;

// What is wrong with the plural expression of the catalog header `header` (the translation of
// the empty source text): none when it has no Plural-Forms line or its expression is sound.
std::optional<std::string> plural_forms_fault(std::string_view header);

}  // namespace kestrune
