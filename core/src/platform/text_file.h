// The text of a file that may come from elsewhere: written by this program in UTF-8, by hand
// or by another tool in UTF-8 (perhaps with a byte-order mark) or in the system's own charset.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// `bytes` as UTF-8 text. Bytes that are valid UTF-8 are kept as they are, less a leading
// byte-order mark; any others are read in `charset`. ValueError naming `what` and the place of
// the first byte that is not UTF-8 when they cannot be read in it either, or when `charset` is
// UTF-8 or ASCII itself or the text starts with a byte-order mark, both of which say UTF-8.
std::string text_file_to_utf8(std::string bytes, std::string_view what, const std::string& charset);

// The same in the charset of this system (system_charset in platform/charset.h).
std::string text_file_to_utf8(std::string bytes, std::string_view what);

}  // namespace kestrune
