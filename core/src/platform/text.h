// Small text helpers shared by the core: checks on UTF-8 subjects before they reach the regex
// engine, which must never see malformed text in UTF mode, and locale-free case folding.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no truncated sequences,
// no overlong forms, no UTF-16 surrogates and nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// `text` with A-Z turned into a-z and every other byte kept; unlike std::tolower it does not
// follow the locale.
std::string lower_ascii(std::string_view text);

}  // namespace kestrune
