// Turning a text in a declared charset into UTF-8: iconv on POSIX systems, the system's code
// pages on Windows.
#pragma once

#include <cstddef>
#include <string>

namespace kestrune {

// `body` converted from `charset` into UTF-8. The result is held to `max_body` bytes: a few
// bytes of some charsets become many in UTF-8. IoError naming `url` for a charset this system
// does not know, for text that is not valid in it, and for a result over the cap.
std::string convert_to_utf8(const std::string& body, const std::string& charset,
                            const std::string& url, std::size_t max_body);

}  // namespace kestrune
