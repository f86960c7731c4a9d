// Turning a text in some charset into UTF-8: iconv on POSIX systems, the system's code pages on
// Windows. Also the charset that this system's own text files are written in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune {

// What came of turning a text into UTF-8: the text, or why there is none.
struct Utf8Conversion {
    enum class Fault { none, unknown_charset, invalid_text, too_large };
    Fault fault = Fault::none;
    std::string text;
};

// `body` turned from `charset` into UTF-8, held to `max_size` bytes (a few bytes of some charsets
// become many in UTF-8). Refuses a charset this system does not know and text that is not valid
// in it.
Utf8Conversion to_utf8_from(std::string_view body, const std::string& charset,
                            std::size_t max_size);

// `body` converted from `charset` into UTF-8, for an answer fetched from `url`; the result is held
// to `max_body` bytes. IoError naming `url` for a charset this system does not know, for text that
// is not valid in it, and for a result over the cap.
std::string convert_to_utf8(const std::string& body, const std::string& charset,
                            const std::string& url, std::size_t max_body);

// The charset that text files written on this system without a chosen encoding are in: on
// Windows the ANSI code page of the user's locale ("cp936" for Chinese), which the program's
// own code page (UTF-8 by its manifest) no longer tells; elsewhere the charset of the locale
// the environment names, whatever locale this process runs in ("GBK", "UTF-8",
// "ANSI_X3.4-1968" for C).
std::string system_charset();

// True for the names of UTF-8 and of plain ASCII, the charsets in which a text that is not valid
// UTF-8 cannot be read either.
bool is_utf8_or_ascii(const std::string& charset);

}  // namespace kestrune
