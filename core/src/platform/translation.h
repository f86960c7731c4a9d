// The interface language. Every user-facing text is written in Chinese in the code: that text
// is the source text and the key into the catalog of the language in use.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kestrune {

// `source` (a Chinese text, UTF-8) in the interface language: its translation in the catalog in
// use, or `source` itself when there is no catalog or no entry for it.
std::string tr(std::string_view source);

// `text` with each "{name}" replaced by the value given for that name. Values are not scanned
// again, and a placeholder without a value stays as written.
std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace kestrune
