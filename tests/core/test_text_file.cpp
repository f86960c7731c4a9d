// Text files from elsewhere: UTF-8 with or without a byte-order mark, UTF-16 with or without
// one, the system's charset for the rest, and a refusal naming the place when none reads the
// bytes or when the strings mix UTF-8 with the charset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "structs_classes/data_file_save.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace {

using namespace kestrune;
namespace fs = std::filesystem;

// "中文" in UTF-8 and in GBK (code page 936).
const std::string chinese_utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string chinese_gbk = "\xD6\xD0\xCE\xC4";
const std::string mark = "\xEF\xBB\xBF";
// "爱丽丝" in GBK: its last two bytes are valid UTF-8 by chance (U+02FF).
const std::string alice_gbk = "\xB0\xAE\xC0\xF6\xCB\xBF";
const std::string alice_utf8 = "\xE7\x88\xB1\xE4\xB8\xBD\xE4\xB8\x9D";
// "奥蕾莉亚" in UTF-8.
const std::string aurelia_utf8 = "\xE5\xA5\xA5\xE8\x95\xBE\xE8\x8E\x89\xE4\xBA\x9A";
// "昞" in GBK: its trail byte is a backslash in ASCII.
const std::string trail_backslash_gbk = "\x95\x5C";
const std::string trail_backslash_utf8 = "\xE6\x98\x9E";

// UTF-16 bytes of a text, in either byte order.
std::string utf16(std::u16string_view text, bool little_endian) {
    std::string out;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += little_endian ? low : high;
        out += little_endian ? high : low;
    }
    return out;
}

TEST(TextFile, Utf8FirstThenTheCharset) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* charset;
        std::string text;   // when read
        const char* error;  // when refused: a part of the message
    };
    const std::string table = "{\"a\": \"" + chinese_utf8 + "\"}";
    const std::string gbk_table = "{\"a\": \"" + chinese_gbk + "\"}";
    const Case cases[] = {
        {"UTF-8", table, "GBK", table, nullptr},
        {"UTF-8 with a byte-order mark", mark + table, "GBK", table, nullptr},
        {"only a byte-order mark", mark, "GBK", "", nullptr},
        {"GBK bytes in GBK", gbk_table, "GBK", table, nullptr},
        {"GBK bytes in a UTF-8 locale", gbk_table, "UTF-8", "",
         "f：第 1 行第 8 个字符不是有效的 UTF-8 文本"},
        {"GBK bytes in the C locale", gbk_table, "ANSI_X3.4-1968", "", "不是有效的 UTF-8 文本"},
        {"a byte-order mark says UTF-8", mark + gbk_table, "GBK", "", "不是有效的 UTF-8 文本"},
        {"neither UTF-8 nor GBK", "{\n\"" + chinese_utf8 + "\xD6", "GBK", "",
         "第 2 行第 4 个字符不是有效的 UTF-8 文本，也不是本机字符集 GBK 的文本"},
        {"a charset this system lacks", gbk_table, "x-no-such-set", "",
         "也无法识别本机的字符集 x-no-such-set"},
        {"GBK whose pairs look like UTF-8", "{\"a\": \"" + alice_gbk + "\"}", "GBK",
         "{\"a\": \"" + alice_utf8 + "\"}", nullptr},
        {"the same in GB18030", "{\"a\": \"" + alice_gbk + "\"}", "GB18030",
         "{\"a\": \"" + alice_utf8 + "\"}", nullptr},
        {"a GBK trail byte that is a backslash",
         "{\"" + trail_backslash_gbk + "\": \"" + alice_gbk + "\"}", "GBK",
         "{\"" + trail_backslash_utf8 + "\": \"" + alice_utf8 + "\"}", nullptr},
        {"UTF-8 and GBK mixed",
         "{\n\"a\": \"" + aurelia_utf8 + "\",\n\"b\": \"" + alice_gbk + "\"}", "GBK", "",
         "f：混用了两种编码，未读取：第 2 行的字符串是 UTF-8 文本，第 3 "
         "行的字符串却不是（本机字符集为 GBK）"},
        {"mixed, which GB18030 would read",
         "{\"b\": \"" + alice_gbk + "\",\n\"" + aurelia_utf8 + "\": \"\"}", "GB18030", "",
         "第 2 行的字符串是 UTF-8 文本，第 1 行的字符串却不是（本机字符集为 GB18030）"},
        {"mixed behind a trail byte that is a backslash",
         "{\"" + trail_backslash_gbk + "\": \"x\",\n\"b\": \"" + aurelia_utf8 + "\"}", "GBK", "",
         "第 2 行的字符串是 UTF-8 文本，第 1 行的字符串却不是"},
        {"UTF-16LE with its mark", "\xFF\xFE" + utf16(u"{\"a\": \"中\"}", true), "GBK",
         "{\"a\": \"" + chinese_utf8.substr(0, 3) + "\"}", nullptr},
        {"UTF-16BE with its mark and a pair of surrogates",
         "\xFE\xFF" + utf16(u"{\"a\": \"\U0001F600\"}", false), "UTF-8",
         "{\"a\": \"\xF0\x9F\x98\x80\"}", nullptr},
        {"UTF-16LE without a mark", utf16(u"{\"a\": \"中\"}", true), "UTF-8",
         "{\"a\": \"" + chinese_utf8.substr(0, 3) + "\"}", nullptr},
        {"UTF-16BE without a mark", utf16(u"[1]", false), "GBK", "[1]", nullptr},
        {"UTF-16LE with a lone surrogate",
         utf16(u"{\n\"", true) + std::string("\x00\xD8", 2) + utf16(u"a", true), "GBK", "",
         "f：第 2 行第 2 个字符不是有效的 UTF-16LE 文本"},
        {"UTF-16BE cut short", "\xFE\xFF" + utf16(u"{}", false) + std::string(1, '\0'), "GBK", "",
         "f：第 1 行第 3 个字符不是有效的 UTF-16BE 文本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == nullptr) {
            EXPECT_EQ(text_file_to_utf8(c.bytes, "f", c.charset), c.text);
            continue;
        }
        try {
            text_file_to_utf8(c.bytes, "f", c.charset);
            ADD_FAILURE() << "read";
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// The data files as a person or another tool left them: a names table with a byte-order mark
// anywhere; one in GBK where the user's locale is Chinese. With KESTRUNE_TEST_CHINESE_LOCALE set
// (the Linux tests under zh_CN.GBK, the Windows tests under Wine with a Chinese user locale) the
// second part runs rather than skips.
TEST(TextFile, DataFilesFromElsewhere) {
    const kestrune::testing::TempDir dir;
    const auto names = [&](const std::string& bytes) {
        return load_names(files::from_utf8(dir.touch("names.json", bytes)));
    };
    EXPECT_EQ(names(mark + "{\"a\": \"" + chinese_utf8 + "\"}").find("a"), chinese_utf8);
    std::vector<std::string> warnings;
    EXPECT_EQ(
        load_settings(files::from_utf8(dir.touch("setting.json", mark + "{\"use_cn\": true}")),
                      warnings)["use_cn"],
        true);

    // A table that mixes UTF-8 with GBK is refused in every locale, and a save leaves it as
    // it is.
    const std::string mixed = "{\"a\": \"" + aurelia_utf8 + "\", \"b\": \"" + alice_gbk + "\"}";
    const fs::path mixed_file = files::from_utf8(dir.touch("mixed.json", mixed));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "read");
        try {
            NamesTable changed;
            changed.set("c", "x");
            if (save) {
                save_names(mixed_file, {}, changed, NamesForm::compact);
            } else {
                load_names(mixed_file);
            }
            ADD_FAILURE() << "taken";
        } catch (const DataFileError& e) {
            EXPECT_TRUE(e.refused()) << e.what();
        }
        EXPECT_EQ(files::read_file(mixed_file), mixed);
    }

    const bool chinese = to_utf8_from(chinese_gbk, system_charset(), 64).text == chinese_utf8;
    if (!chinese) {
        ASSERT_EQ(std::getenv("KESTRUNE_TEST_CHINESE_LOCALE"), nullptr)
            << "the system charset " << system_charset() << " does not read GBK";
        GTEST_SKIP() << "the user's locale is not Chinese (" << system_charset() << ")";
    }
    EXPECT_EQ(names("{\"" + chinese_gbk + "\": \"" + chinese_gbk + "\"}").find(chinese_utf8),
              chinese_utf8);
    EXPECT_EQ(names("{\"a\": \"" + alice_gbk + "\"}").find("a"), alice_utf8);
    try {
        load_names(mixed_file);
    } catch (const DataFileError& e) {
        EXPECT_NE(e.reason().find("混用了两种编码"), std::string::npos) << e.reason();
    }
}

}  // namespace
