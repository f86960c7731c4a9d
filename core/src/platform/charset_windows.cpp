// Charset conversion on Windows, which has no iconv: the declared charset names a code page of
// the system, MultiByteToWideChar reads the text into UTF-16 (refusing bytes that are not valid
// in that code page) and WideCharToMultiByte writes it out as UTF-8.
#ifdef _WIN32

#include <windows.h>

#include <climits>
#include <string_view>
#include <utility>

#include "platform/charset.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace kestrune {

namespace {

// The charsets that names tables are served in, by their usual names and aliases; the rest is
// refused as a charset this program does not know, as iconv would refuse a name it lacks.
constexpr std::pair<std::string_view, UINT> code_pages[] = {
    {"gbk", 936},          {"gb2312", 936},        {"cp936", 936},    {"x-gbk", 936},
    {"windows-936", 936},  {"gb18030", 54936},     {"big5", 950},     {"cp950", 950},
    {"shift_jis", 932},    {"shift-jis", 932},     {"sjis", 932},     {"cp932", 932},
    {"windows-31j", 932},  {"euc-jp", 20932},      {"euc-kr", 949},   {"cp949", 949},
    {"iso-8859-1", 28591}, {"iso8859-1", 28591},   {"latin1", 28591}, {"iso-8859-2", 28592},
    {"iso-8859-5", 28595}, {"iso-8859-15", 28605}, {"koi8-r", 20866}, {"windows-1250", 1250},
    {"cp1250", 1250},      {"windows-1251", 1251}, {"cp1251", 1251},  {"windows-1252", 1252},
    {"cp1252", 1252},
};

}  // namespace

std::string convert_to_utf8(const std::string& body, const std::string& charset,
                            const std::string& url, std::size_t max_body) {
    const std::string name = lower_ascii(charset);
    UINT code_page = 0;
    for (const auto& [known, page] : code_pages)
        if (known == name) code_page = page;
    if (code_page == 0 || !IsValidCodePage(code_page))
        throw IoError("无法识别回答的字符集 " + charset + "：" + url);
    if (body.empty()) return {};
    const auto invalid = [&] { return IoError("回答内容不是有效的 " + charset + " 文本：" + url); };
    const auto too_large = [&] {
        return IoError("回答内容转换为 UTF-8 后超过上限（" + size_text(max_body) + "）：" + url);
    };
    if (body.size() > INT_MAX) throw too_large();

    const int in_length = static_cast<int>(body.size());
    const int wide_length =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, body.data(), in_length, nullptr, 0);
    if (wide_length <= 0) throw invalid();
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, body.data(), in_length, wide.data(),
                            wide_length) != wide_length)
        throw invalid();

    const int out_length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    if (out_length <= 0) throw invalid();
    if (static_cast<std::size_t>(out_length) > max_body) throw too_large();
    std::string out(static_cast<std::size_t>(out_length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, out.data(), out_length, nullptr,
                            nullptr) != out_length)
        throw invalid();
    return out;
}

}  // namespace kestrune

#endif
