// Small text helpers shared by the core: checks on UTF-8 subjects before they reach the regex
// engine, which must never see malformed text in UTF mode, locale-free case folding, and
// folding a text onto one line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no truncated sequences,
// no overlong forms, no UTF-16 surrogates and nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Decodes the code point at text[i] (i < text.size()) and moves i past it. An ill-formed
// sequence gives no value and moves i past its longest well-formed start (at least one byte),
// so one bad byte never swallows the good text after it.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i);

// Length of the sequence that a byte of well-formed UTF-8 starts: 1 for ASCII, 2 to 4 for a
// lead byte (1 for a continuation byte).
std::size_t utf8_sequence_length(unsigned char lead);

// `text` with A-Z turned into a-z and every other byte kept; unlike std::tolower it does not
// follow the locale.
std::string lower_ascii(std::string_view text);

// `text` on one line, for a status line that shows one: each line break (LF, CR or CR LF)
// becomes one space.
std::string one_line(std::string_view text);

// The bidirectional controls U+202A-U+202E and U+2066-U+2069 reorder the text around them, so
// that a name holding one reads as another name ("gnp.exe" as "exe.png"). Names written to
// disk go without them; texts shown in the tree show each as a visible mark, "[U+202E]".
std::string without_bidi_controls(std::string_view text);
std::string bidi_controls_shown(std::string_view text);

// A byte count as a user reads it: whole mebibytes as "8 MiB", anything else as "100 字节".
std::string size_text(std::size_t bytes);

}  // namespace kestrune
