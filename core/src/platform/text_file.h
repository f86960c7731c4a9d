// The text of a file that may come from elsewhere: written by this program in UTF-8, by hand
// or by another tool in UTF-8 (perhaps with a byte-order mark) or in the system's own charset.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// `bytes` as UTF-8 text. UTF-16, with or without its byte-order mark, is decoded as such;
// bytes that are valid UTF-8 are kept as they are, less a leading byte-order mark. Any others
// are read in `charset`, unless the text's strings mix UTF-8 with other bytes (mixed_strings in
// text_file_forms.h): read either way, one part would be garbled. ValueError naming `what` and
// the place of the fault when the text is refused: broken UTF-16; not UTF-8 while `charset` is
// UTF-8 or ASCII itself or a byte-order mark says UTF-8; mixed (naming a line of each kind); or
// not readable in `charset` either.
std::string text_file_to_utf8(std::string bytes, std::string_view what, const std::string& charset);

// The same in the charset of this system (system_charset in platform/charset.h).
std::string text_file_to_utf8(std::string bytes, std::string_view what);

}  // namespace kestrune
