// The interface language: the "auto" rule, the setting, our .mo reader, and the catalog in use
// for the core's texts (Chinese whenever the catalog is missing or damaged).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/errors.h"
#include "base/translation.h"
#include "formats/language_catalog.h"
#include "formats/mo_catalog.h"
#include "formats/plural_forms.h"
#include "mo_file.h"
#include "platform/app_dirs.h"
#include "platform/files.h"
#include "platform/ui_language.h"
#include "structs_classes/setting_structs.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

using testing::mo_file;
using testing::TempDir;
using namespace ui_language;
using namespace std::string_literals;

// Only the language part decides: "zh" counts with any territory, charset or separator in the
// table. "C", "POSIX" and the empty string name no language and therefore give Chinese. An
// explicit choice overrides the locale in both directions.
TEST(UiLanguage, AutoIsChineseForChineseOrNoLanguageAndEnglishForAnyOther) {
    const std::pair<const char*, Language> cases[] = {
        {"zh_CN.UTF-8", Language::chinese},
        {"zh_TW", Language::chinese},
        {"zh_HK.Big5", Language::chinese},
        {"zh-Hans-CN", Language::chinese},
        {"zh", Language::chinese},
        {"C", Language::chinese},
        {"C.UTF-8", Language::chinese},
        {"POSIX", Language::chinese},
        {"", Language::chinese},
        {"en_US.UTF-8", Language::english},
        {"en-US", Language::english},
        {"de_DE.UTF-8", Language::english},
        {"ja_JP.UTF-8", Language::english},
        {"fr", Language::english},
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(language_of(locale), expected) << locale;
        EXPECT_EQ(resolve(Choice::automatic, locale), expected) << locale;
        EXPECT_EQ(resolve(Choice::chinese, locale), Language::chinese) << locale;
        EXPECT_EQ(resolve(Choice::english, locale), Language::english) << locale;
    }
}

// The first entry of the colon-separated language list wins over the other three values. If that
// entry is empty, as in "" or ":en", the list is passed over, and the first non-empty value of
// lc_all, lc_messages and lang is taken. With nothing set the result is an empty string, which the
// automatic rule reads as Chinese.
TEST(UiLanguage, SystemLanguageFollowsLanguageThenLcAllLcMessagesLang) {
    struct Case {
        const char* language;
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"en_GB:zh_CN", "zh_CN.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en_GB"},
        {"zh_TW", nullptr, nullptr, "en_US.UTF-8", "zh_TW"},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8"},
        {":en", nullptr, "ja_JP.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8"},
        {nullptr, "", "", "en_US.UTF-8", "en_US.UTF-8"},
        {nullptr, "C.UTF-8", nullptr, "en_US.UTF-8", "C.UTF-8"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(system_language_from(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
            << (c.language ? c.language : "(unset)") << " / " << (c.lang ? c.lang : "(unset)");
    }
}

// A missing key, an unknown name and a value of the wrong type all fall back to automatic instead
// of raising an error, so a hand-edited settings file cannot stop the lookup.
TEST(UiLanguage, TheSettingReadsOnlyItsThreeValuesAndAutoOtherwise) {
    const std::pair<json::Json, Choice> cases[] = {
        {json::Json::object(), Choice::automatic},
        {{{"ui_language", "auto"}}, Choice::automatic},
        {{{"ui_language", "zh_CN"}}, Choice::chinese},
        {{{"ui_language", "en"}}, Choice::english},
        {{{"ui_language", "fr"}}, Choice::automatic},
        {{{"ui_language", 1}}, Choice::automatic},
    };
    for (const auto& [setting, expected] : cases) {
        EXPECT_EQ(ui_language_setting(setting), expected) << setting.dump();
        // For the two explicit choices, choice_name() must give back the text the setting was read
        // from. Automatic is left out because "fr" also reads as automatic and would not come back
        // as "fr"; its name is checked after the loop.
        if (setting.contains("ui_language") && setting["ui_language"].is_string() &&
            expected != Choice::automatic) {
            EXPECT_EQ(choice_name(expected), setting["ui_language"].get<std::string>());
        }
    }
    EXPECT_EQ(choice_name(Choice::automatic), "auto");
}

// A plural entry keeps its singular and plural joined by a NUL, in the source and in the
// translation alike. The catalog answers to the singular and returns the first form. The s suffix
// on those literals matters: without it the string would end at the NUL and the entry would be a
// plain one.
TEST(MoCatalog, FindsPlainEntriesInEitherByteOrder) {
    for (const bool big_endian : {false, true}) {
        const MoCatalog catalog =
            MoCatalog::parse(mo_file({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                      {"完成，共{count}", "Done, {count} in all"},
                                      {"拒绝访问", "access denied"},
                                      {"无译文", ""},
                                      {"一个文件\0{count} 个文件"s, "one file\0{count} files"s}},
                                     big_endian),
                             "test");
        EXPECT_EQ(catalog.find("完成，共{count}"), "Done, {count} in all");
        EXPECT_EQ(catalog.find("拒绝访问"), "access denied");
        // An empty translation is reported like an absent one, so a caller can fall back to the
        // source text.
        EXPECT_EQ(catalog.find("无译文"), std::nullopt);
        EXPECT_EQ(catalog.find("不在目录中"), std::nullopt);
        EXPECT_EQ(catalog.find(""), std::nullopt) << "the header is no text";
        EXPECT_EQ(catalog.find("一个文件"), "one file") << "a plural entry by its singular";
    }
}

// Each damaged copy changes one byte of a sound file, so a single bad field has to be enough for a
// refusal. The final loop adds two to size rather than subtracting from good.size(), which keeps
// the unsigned comparison free of wrap-around.
TEST(MoCatalog, DamagedDataIsAValueErrorAtEveryLength) {
    const std::string good = mo_file({{"甲", "A"}, {"乙", "B"}});
    std::string bad_magic = good;
    bad_magic[0] = 'x';
    std::string string_past_end = good;
    // The header takes 28 bytes and the table of source strings 8 for each of the two entries, so
    // the translations table starts at 44. Its first four bytes are a length, which puts the
    // offset at 48. Setting its low byte to 0x7f makes it at least 127, past the end of so small a
    // file.
    string_past_end[28 + 8 * 2 + 4] = '\x7f';  // the first translation's offset
    std::string table_past_end = good;
    table_past_end[16] = '\xf0';  // the translations table's offset
    std::string many_entries = good;
    // Byte 11 is the highest byte of the little-endian count at offset 8, so the count jumps from
    // 2 to 0x7f000002.
    many_entries[11] = '\x7f';  // the count
    for (const std::string& bytes : {bad_magic, string_past_end, table_past_end, many_entries}) {
        EXPECT_THROW(MoCatalog::parse(bytes, "test"), ValueError);
    }
    // Cut anywhere before its last string, the file must be refused, never read past its end.
    for (std::size_t size = 0; size + 2 < good.size(); ++size)
        EXPECT_THROW(MoCatalog::parse(good.substr(0, size), "test"), ValueError) << size;
}

// The plural rule is checked while the catalog is parsed. A bad one refuses the whole catalog,
// even though the only text looked up here has no plural.
TEST(MoCatalog, PluralExpressionsAreCheckedAndTheirDepthBounded) {
    const auto header = [](const std::string& plural) {
        return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=6; plural=" +
               plural + ";\n";
    };
    // nested(2, "(", ")") gives "((n))". With an empty close it builds a run of prefix operators,
    // such as "!!n".
    const auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "n";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    const std::string arabic =
        "(n==0 ? 0 : (n==1 ? 1 : (n==2 ? 2 : (n%100>=3 && n%100<=10 ? 3 : "
        "(n%100>=11 ? 4 : 5)))))";
    // The chain has no parentheses at all, yet it must be refused: the bound covers long runs of
    // operators as well as nesting.
    std::string chain = "n";
    for (int i = 0; i < 5000; ++i) chain += "||n";
    struct Case {
        const char* name;
        std::string plural;
        bool sound;
    };
    // Exactly max_plural_depth parentheses are still accepted, so the limit is inclusive. The
    // unbalanced case is refused for its syntax, not its depth.
    const Case cases[] = {
        {"English", "(n != 1)", true},
        {"Arabic", arabic, true},
        {"no plural forms at all", "", true},  // replaced below by a header without the line
        {"at the limit", nested(max_plural_depth, "(", ")"), true},
        {"20,000 parentheses", nested(20000, "(", ")"), false},
        {"a long chain", chain, false},
        {"many negations", nested(5000, "!", ""), false},
        {"unbalanced", "(n != 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string head = c.plural.empty() ? "Content-Type: text/plain\n" : header(c.plural);
        const std::string bytes = mo_file({{"", head}, {"甲", "A"}});
        if (c.sound) {
            EXPECT_EQ(MoCatalog::parse(bytes, "test").find("甲"), "A");
        } else {
            EXPECT_THROW(MoCatalog::parse(bytes, "test"), ValueError);
        }
    }
}

// Each test leaves the source texts in use, as every other test expects.
class CatalogInUse : public ::testing::Test {
  protected:
    // The catalog in use is shared by the whole process. TearDown also runs after a failed
    // assertion, so a failing test cannot leave English in use for the next one.
    void TearDown() override { use_catalog(nullptr); }

    // A catalog folder holding `bytes` as the English catalog.
    std::filesystem::path folder_with(const std::string& bytes) {
        // The returned folder is the one above "en", because use_language() takes catalog roots
        // and finds the language's subfolder itself.
        dir_.touch("catalogs/en/LC_MESSAGES/kestrune.mo", bytes);
        return dir_.path() / "catalogs";
    }

    TempDir dir_;
};

// Folders are tried in order, and one that does not exist is passed over. The text is looked up
// with its placeholder still in it and filled afterwards; filling it first would give a string the
// catalog does not hold.
TEST_F(CatalogInUse, EnglishComesFromTheFirstFolderThatHasTheCatalog) {
    const auto folder = folder_with(mo_file({{"完成，共{count}", "Done, {count} in all"}}));
    EXPECT_EQ(use_language(Choice::english, {dir_.path() / "none", folder}), Language::english);
    EXPECT_EQ(fill(tr("完成，共{count}"), {{"count", "3"}}), "Done, 3 in all");
    EXPECT_EQ(tr("拒绝访问"), "拒绝访问") << "a text without translation stays Chinese";

    // Choosing Chinese drops the English catalog, even though the folder passed still holds one.
    EXPECT_EQ(use_language(Choice::chinese, {folder}), Language::chinese);
    EXPECT_EQ(tr("完成，共{count}"), "完成，共{count}");
}

// The return value is the language really in use, not the one asked for, so a caller can tell that
// English was not available.
TEST_F(CatalogInUse, AMissingCatalogLeavesChinese) {
    EXPECT_EQ(use_language(Choice::english, {dir_.path() / "none"}), Language::chinese);
    EXPECT_EQ(use_language(Choice::english, {}), Language::chinese);
    EXPECT_EQ(tr("拒绝访问"), "拒绝访问");
}

TEST_F(CatalogInUse, ADamagedCatalogLeavesChineseWithOneWarning) {
    const std::string good = mo_file({{"拒绝访问", "access denied"}});
    // Half of a valid file is there to be found but cannot be parsed, which separates this case
    // from a missing catalog.
    const auto folder = folder_with(good.substr(0, good.size() / 2));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(use_language(Choice::english, {folder}), Language::chinese);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tr("拒绝访问"), "拒绝访问");
    EXPECT_NE(warning.find("kestrune.mo"), std::string::npos) << warning;
    // One line break means one warning line, and the check before it makes sure the line names the
    // file.
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
}

// The names in braces of a text.
std::multiset<std::string> placeholders(std::string_view text) {
    // A multiset makes repeats count: a translation that drops one of two {count} differs from its
    // source, while a changed order does not.
    std::multiset<std::string> out;
    // The search resumes just after the last opening brace, not after the closing one, so a stray
    // brace hides nothing. In "{a{b}" the first try yields the name "a{b" and is rejected; the
    // second starts at the inner brace and finds "{b}".
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // Braces around nothing, digits or capitals, such as "{}" or "{2}", are taken as ordinary
        // text.
        if (!name.empty() &&
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos)
            out.insert(std::string(text.substr(open, close - open + 1)));
    }
    return out;
}

// This runs on the real catalog found relative to the test program, so it needs the catalogs to be
// built and in place first.
TEST(BuiltCatalogs, AreFoundBesideTheProgramsAndKeepEveryPlaceholder) {
    const auto here = app_dirs::executable_folder();
    ASSERT_TRUE(here);
    std::optional<MoCatalog> catalog;
    // The first folder that holds the file wins, in the order catalog_folders() gives.
    for (const auto& folder : catalog_folders(*here)) {
        const auto file = catalog_file(folder, Language::english);
        if (files::is_file(file)) {
            catalog = MoCatalog::read(file);
            break;
        }
    }
    ASSERT_TRUE(catalog) << "no English catalog beside " << files::to_utf8(*here);
    // Without a minimum size, a nearly empty catalog would pass the comparison below with hardly
    // anything compared.
    EXPECT_GT(catalog->entries().size(), 100u);
    for (const auto& [source, translation] : catalog->entries())
        EXPECT_EQ(placeholders(source), placeholders(translation))
            << source << " → " << translation;
}

}  // namespace
}  // namespace kestrune
