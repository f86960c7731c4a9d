// Telling a JSON text whose strings are partly UTF-8 and partly in a code page, so that neither
// reading garbles the other part for good.
#include "base/text.h"
#include "platform/text_file_forms.h"

namespace kestrune::text_forms {

namespace {

enum class StringKind { plain, cjk_utf8, not_utf8 };

// The string whose opening quote lies just before `i`; moves `i` past its closing quote and
// counts the line breaks in it. Bytes that are not UTF-8 are taken as a code page's two-byte
// characters, so that a trail byte 0x5C (a backslash in ASCII) does not escape the next one.
StringKind scan_string(std::string_view bytes, std::size_t& i, std::size_t& line) {
    bool valid = true, cjk = false;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '"') {
            ++i;
            break;
        }
        if (byte == '\n') ++line;
        if (byte == '\\') {
            i += 2;
            continue;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        std::size_t next = i;
        const auto code_point = decode_utf8(bytes, next);
        if (code_point) {
            if (next - i == 3 && *code_point >= 0x3400 && *code_point <= 0x9FFF) cjk = true;
            i = next;
            continue;
        }
        valid = false;
        ++i;
        // Trail bytes start at 0x40 (GBK, Big5, Shift_JIS) or are digits (GB18030's four-byte
        // forms); none is a quote.
        if (i < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i]);
            if (trail >= 0x40 || (trail >= '0' && trail <= '9')) ++i;
        }
    }
    if (!valid) return StringKind::not_utf8;
    return cjk ? StringKind::cjk_utf8 : StringKind::plain;
}

}  // namespace

std::optional<MixedLines> mixed_strings(std::string_view bytes) {
    std::size_t utf8_line = 0, other_line = 0, line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i++];
        if (c == '\n') ++line;
        if (c != '"') continue;
        const std::size_t start_line = line;
        switch (scan_string(bytes, i, line)) {
            case StringKind::cjk_utf8:
                if (utf8_line == 0) utf8_line = start_line;
                break;
            case StringKind::not_utf8:
                if (other_line == 0) other_line = start_line;
                break;
            case StringKind::plain:
                break;
        }
        if (utf8_line != 0 && other_line != 0) return MixedLines{utf8_line, other_line};
    }
    return std::nullopt;
}

}  // namespace kestrune::text_forms
