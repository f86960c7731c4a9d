// UTF-8 decoding and validation, written to the strictness of RFC 3629 (the same rules PCRE2
// enforces), and ASCII case folding.
#include "base/text.h"

#include "base/translation.h"

namespace kestrune {

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The second byte's allowed range carries the overlong, surrogate and upper-limit checks,
    // so later bytes only need to be continuation bytes.
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
        return std::nullopt;  // continuation byte as lead, C0/C1 overlongs, F5..FF
    }
    for (int k = 1; k < length; ++k) {
        if (i >= text.size()) return std::nullopt;
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < lo || b > hi) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
        lo = 0x80;
        hi = 0xBF;
        ++i;
    }
    return cp;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;  // the common case, kept cheap: mesh and atlas lines are ASCII
        } else if (!decode_utf8(text, i)) {
            return false;
        }
    }
    return true;
}

std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {

// The code point of the bidirectional control whose UTF-8 form starts at text[i], or 0. Their
// forms are E2 80 AA-AE and E2 81 A6-A9; E2 only ever leads a sequence, so no other character
// holds these bytes.
char32_t bidi_control_at(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size() || text[i] != '\xE2') return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    if (second == 0x80 && third >= 0xAA && third <= 0xAE) return 0x2000 + (third - 0x80);
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 0x2040 + (third - 0x80);
    return 0;
}

template <typename Replace>
std::string replace_bidi_controls(std::string_view text, Replace replace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const char32_t c = bidi_control_at(text, i)) {
            out += replace(c);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string without_bidi_controls(std::string_view text) {
    return replace_bidi_controls(text, [](char32_t) { return std::string(); });
}

std::string bidi_controls_shown(std::string_view text) {
    return replace_bidi_controls(text, [](char32_t c) {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string mark = "[U+";
        for (int shift = 12; shift >= 0; shift -= 4) mark += digits[(c >> shift) & 0xF];
        return mark + "]";
    });
}

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string size_text(std::size_t bytes) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    return fill(tr("{count} 字节"), {{"count", std::to_string(bytes)}});
}

}  // namespace kestrune
