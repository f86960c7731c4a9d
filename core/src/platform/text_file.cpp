// Text files from elsewhere: UTF-16 when it looks like it, UTF-8 first, the system's charset
// for what is not, unless the strings mix the two.
#include "platform/text_file.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "base/errors.h"
#include "base/text.h"
#include "base/translation.h"
#include "platform/charset.h"
#include "platform/text_file_forms.h"

namespace kestrune {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Where the first byte that is not UTF-8 lies, as the user counts it: line and character.
std::string first_fault(std::string_view text) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> code_point = decode_utf8(text, i);
        if (!code_point) break;
        if (*code_point == U'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fill(tr("第 {line} 行第 {column} 个字符"),
                {{"line", std::to_string(line)}, {"column", std::to_string(column)}});
}

}  // namespace

std::string text_file_to_utf8(std::string bytes, std::string_view what,
                              const std::string& charset) {
    if (const auto form = text_forms::utf16_form(bytes)) {
        text_forms::Utf16Text text = text_forms::utf16_to_utf8(
            std::string_view(bytes).substr(form->mark_size), form->little_endian);
        if (text.whole) return std::move(text.text);
        // The text before the fault is all valid, so its end is the place of the fault.
        throw ValueError(fill(tr("{what}：{place}不是有效的 {encoding} 文本"),
                              {{"what", what},
                               {"place", first_fault(text.text)},
                               {"encoding", form->little_endian ? "UTF-16LE" : "UTF-16BE"}}));
    }
    const bool marked = bytes.starts_with(byte_order_mark);
    if (marked) bytes.erase(0, byte_order_mark.size());
    if (is_valid_utf8(bytes)) return bytes;

    const auto fault = [&](std::string_view text) {
        return ValueError(fill(text, {{"what", what},
                                      {"place", first_fault(bytes)},
                                      {"charset", charset},
                                      {"encoding", "UTF-8"}}));
    };
    if (marked || is_utf8_or_ascii(charset))
        throw fault(tr("{what}：{place}不是有效的 {encoding} 文本"));
    // Whether the code page reads the bytes says nothing here: GB18030 reads almost any.
    if (const auto mixed = text_forms::mixed_strings(bytes)) {
        throw ValueError(fill(tr("{what}：混用了两种编码，未读取：第 {utf8_line} 行的字符串是 "
                                 "UTF-8 文本，第 {other_line} 行的字符串却不是（本机字符集为 "
                                 "{charset}）"),
                              {{"what", what},
                               {"utf8_line", std::to_string(mixed->utf8_line)},
                               {"other_line", std::to_string(mixed->other_line)},
                               {"charset", charset}}));
    }
    // Every character of a code page is at most four bytes of UTF-8; most take no more room.
    Utf8Conversion converted = to_utf8_from(bytes, charset, bytes.size() * 4);
    if (converted.fault == Utf8Conversion::Fault::none) return std::move(converted.text);
    if (converted.fault == Utf8Conversion::Fault::unknown_charset)
        throw fault(tr("{what}：{place}不是有效的 UTF-8 文本，也无法识别本机的字符集 {charset}"));
    throw fault(tr("{what}：{place}不是有效的 UTF-8 文本，也不是本机字符集 {charset} 的文本"));
}

std::string text_file_to_utf8(std::string bytes, std::string_view what) {
    return text_file_to_utf8(std::move(bytes), what, system_charset());
}

}  // namespace kestrune
