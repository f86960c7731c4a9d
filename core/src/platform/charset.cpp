// The parts of the charset layer that are the same on every system: the words of a failed
// conversion and the names of UTF-8 and ASCII.
#include "platform/charset.h"

#include <string_view>
#include <utility>

#include "base/errors.h"
#include "base/text.h"
#include "base/translation.h"

namespace kestrune {

// Wraps the platform's to_utf8_from for fetched answers, turning each fault it reports into a
// translated IoError that names the URL, and tells whether a charset name means UTF-8 or ASCII.
// The conversion itself and its size cap are left to to_utf8_from; only the wording is chosen
// here.
std::string convert_to_utf8(const std::string& body, const std::string& charset,
                            const std::string& url, std::size_t max_body) {
    Utf8Conversion converted = to_utf8_from(body, charset, max_body);
    switch (converted.fault) {
        case Utf8Conversion::Fault::none:
            // A member of a local is not moved on return by itself; without std::move the whole
            // text would be copied.
            return std::move(converted.text);
        case Utf8Conversion::Fault::unknown_charset:
            throw IoError(fill(tr("无法识别回答的字符集 {charset}：{url}"),
                               {{"charset", charset}, {"url", url}}));
        case Utf8Conversion::Fault::invalid_text:
            throw IoError(fill(tr("回答内容不是有效的 {charset} 文本：{url}"),
                               {{"charset", charset}, {"url", url}}));
        case Utf8Conversion::Fault::too_large:
            // Goes on to the throw after the switch, so no path runs off the function's end.
            break;
    }
    throw IoError(fill(tr("回答内容转换为 UTF-8 后超过上限（{limit}）：{url}"),
                       {{"limit", size_text(max_body)}, {"url", url}}));
}

bool is_utf8_or_ascii(const std::string& charset) {
    constexpr std::string_view names[] = {"utf-8",    "utf8",    "cp65001",       "ascii",
                                          "us-ascii", "cp20127", "ansi_x3.4-1968"};
    // The table is in lower case and compared exactly, so "ANSI_X3.4-1968" matches only once
    // lowered.
    const std::string name = lower_ascii(charset);
    for (const auto known : names)
        if (name == known) return true;
    return false;
}

}  // namespace kestrune
