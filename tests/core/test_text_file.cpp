// Text files from elsewhere: UTF-8 with or without a byte-order mark, the system's charset for
// the rest, and a refusal naming the place when neither reads the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace {

using namespace kestrune;

// "中文" in UTF-8 and in GBK (code page 936).
const std::string chinese_utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string chinese_gbk = "\xD6\xD0\xCE\xC4";
const std::string mark = "\xEF\xBB\xBF";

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

    const bool chinese = to_utf8_from(chinese_gbk, system_charset(), 64).text == chinese_utf8;
    if (!chinese) {
        ASSERT_EQ(std::getenv("KESTRUNE_TEST_CHINESE_LOCALE"), nullptr)
            << "the system charset " << system_charset() << " does not read GBK";
        GTEST_SKIP() << "the user's locale is not Chinese (" << system_charset() << ")";
    }
    EXPECT_EQ(names("{\"" + chinese_gbk + "\": \"" + chinese_gbk + "\"}").find(chinese_utf8),
              chinese_utf8);
}

}  // namespace
