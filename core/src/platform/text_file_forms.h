// What text_file_to_utf8 looks at before it decodes: whether the bytes are UTF-16, and whether
// the strings of a JSON text mix UTF-8 with another charset.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::text_forms {

// A UTF-16 text: its byte order and how many bytes of byte-order mark open it.
struct Utf16Form {
    bool little_endian = true;
    std::size_t mark_size = 0;
};

// UTF-16 when the bytes open with its byte-order mark, or without one when a NUL byte stands
// beside the first character: a JSON text opens with ASCII, and no UTF-8 or code-page JSON
// holds a NUL byte.
std::optional<Utf16Form> utf16_form(std::string_view bytes);

// UTF-16 bytes (after the mark) as UTF-8. `whole` is false when a unit is cut short or a
// surrogate stands alone; `text` then holds what came before it.
struct Utf16Text {
    std::string text;
    bool whole = true;
};
Utf16Text utf16_to_utf8(std::string_view bytes, bool little_endian);

// Lines (from 1) of the first JSON string that is valid UTF-8 holding a CJK character of three
// bytes (U+3400 to U+9FFF) and of the first that is not valid UTF-8, when a text holds both.
// A code page's two-byte characters often make valid UTF-8 by chance, but hardly ever a whole
// string with a CJK character of three bytes.
struct MixedLines {
    std::size_t utf8_line = 0;
    std::size_t other_line = 0;
};
std::optional<MixedLines> mixed_strings(std::string_view bytes);

}  // namespace kestrune::text_forms
