// UTF-8 validation, written to the strictness of RFC 3629 (the same rules PCRE2 enforces), and
// ASCII case folding.
#include "platform/text.h"

#include <cstddef>
#include <cstdint>

namespace kestrune {

namespace {

bool is_continuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b0 = p[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        // The second byte's allowed range carries the overlong, surrogate and upper-limit
        // checks, so later bytes only need to be continuation bytes.
        std::size_t len = 0;
        std::uint8_t lo = 0x80;
        std::uint8_t hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
        } else if (b0 == 0xE0) {
            len = 3;
            lo = 0xA0;
        } else if (b0 == 0xED) {
            len = 3;
            hi = 0x9F;
        } else if (b0 >= 0xE1 && b0 <= 0xEF) {
            len = 3;
        } else if (b0 == 0xF0) {
            len = 4;
            lo = 0x90;
        } else if (b0 == 0xF4) {
            len = 4;
            hi = 0x8F;
        } else if (b0 >= 0xF1 && b0 <= 0xF3) {
            len = 4;
        } else {
            return false;  // continuation byte as lead, C0/C1 overlongs, F5..FF
        }
        if (n - i < len) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k) {
            if (!is_continuation(p[i + k])) return false;
        }
        i += len;
    }
    return true;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace kestrune
