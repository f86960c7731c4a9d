// Charset conversion on Windows, which has no iconv: the charset names a code page of the
// system, MultiByteToWideChar reads the text into UTF-16 (refusing bytes that are not valid
// in that code page) and WideCharToMultiByte writes it out as UTF-8.
#ifdef _WIN32

#include <windows.h>

#include <charconv>
#include <climits>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/text.h"
#include "platform/charset.h"

namespace kestrune {

namespace {

// The charsets that names tables are served in, by their usual names and aliases. Other code
// pages are known by number only; any other name is refused as a charset this program does not
// know, as iconv would refuse a name it lacks.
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

// A code page named by number, as "cp936" or "windows-1252"; 0 for any other name.
UINT numbered_code_page(std::string_view name) {
    for (const std::string_view prefix : {std::string_view("cp"), std::string_view("windows-")}) {
        if (!name.starts_with(prefix)) continue;
        const std::string_view digits = name.substr(prefix.size());
        UINT page = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), page);
        if (error == std::errc() && end == digits.data() + digits.size()) return page;
    }
    return 0;
}

UINT code_page_of(const std::string& charset) {
    const std::string name = lower_ascii(charset);
    if (name == "utf-8" || name == "utf8") return CP_UTF8;
    for (const auto& [known, page] : code_pages)
        if (known == name) return page;
    return numbered_code_page(name);
}

}  // namespace

Utf8Conversion to_utf8_from(std::string_view body, const std::string& charset,
                            std::size_t max_size) {
    using Fault = Utf8Conversion::Fault;
    const UINT code_page = code_page_of(charset);
    if (code_page == 0 || !IsValidCodePage(code_page)) return {Fault::unknown_charset, {}};
    if (body.empty()) return {};
    if (body.size() > INT_MAX) return {Fault::too_large, {}};

    const int in_length = static_cast<int>(body.size());
    const int wide_length =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, body.data(), in_length, nullptr, 0);
    if (wide_length <= 0) return {Fault::invalid_text, {}};
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, body.data(), in_length, wide.data(),
                            wide_length) != wide_length)
        return {Fault::invalid_text, {}};

    const int out_length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    if (out_length <= 0) return {Fault::invalid_text, {}};
    if (static_cast<std::size_t>(out_length) > max_size) return {Fault::too_large, {}};
    std::string out(static_cast<std::size_t>(out_length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, out.data(), out_length, nullptr,
                            nullptr) != out_length)
        return {Fault::invalid_text, {}};
    return {Fault::none, std::move(out)};
}

std::string system_charset() {
    // The number as text; "0" for a locale that has no ANSI code page but Unicode.
    wchar_t number[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, number,
                        static_cast<int>(std::size(number))) <= 0 ||
        number[0] == L'0')
        return "utf-8";
    std::string name = "cp";
    for (const wchar_t* digit = number; *digit >= L'0' && *digit <= L'9'; ++digit)
        name += static_cast<char>(*digit);
    return name;
}

}  // namespace kestrune

#endif
