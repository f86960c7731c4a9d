// UTF-16 text files (Windows' Notepad writes them as "Unicode"): recognised with or without
// their byte-order mark and decoded strictly.
#include <cstdint>

#include "platform/text_file_forms.h"

namespace kestrune::text_forms {

namespace {

// Does not check `cp`: the caller must keep out lone surrogates and values above U+10FFFF, as
// utf16_to_utf8 does.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+4E2D, for example, gives E4 B8 AD.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::optional<Utf16Form> utf16_form(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == 0xFF && second == 0xFE) return Utf16Form{true, 2};
    if (first == 0xFE && second == 0xFF) return Utf16Form{false, 2};
    // An opening brace stored as 7B 00 is little-endian, as 00 7B big-endian; two NUL bytes settle
    // nothing and fall through.
    if (first != 0 && second == 0) return Utf16Form{true, 0};
    if (first == 0 && second != 0) return Utf16Form{false, 0};
    return std::nullopt;
}

Utf16Text utf16_to_utf8(std::string_view bytes, bool little_endian) {
    Utf16Text out;
    // Enough for the worst case: a two-byte unit grows to at most three bytes, and a four-byte
    // pair stays at four.
    out.text.reserve(bytes.size() + bytes.size() / 2);
    const auto unit_at = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(little_endian ? a | b << 8 : a << 8 | b);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = unit_at(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            append_utf8(out.text, unit);
            continue;
        }
        // The bounds test must come before unit_at(i + 2), which reads bytes i + 2 and i + 3
        // unchecked. A low surrogate coming first fails `unit < 0xDC00`.
        const bool paired = unit < 0xDC00 && i + 3 < bytes.size() && unit_at(i + 2) >= 0xDC00 &&
                            unit_at(i + 2) <= 0xDFFF;
        if (!paired) {
            out.whole = false;
            return out;
        }
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        append_utf8(out.text, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 2) - 0xDC00));
        // Skips the low half; the loop's own step skips the high one.
        i += 2;
    }
    // With an odd length one byte is left over: five bytes stop the loop at i = 4, so `whole` is
    // false. Empty input counts as whole.
    out.whole = i == bytes.size();
    return out;
}

}  // namespace kestrune::text_forms
