// Inputs the fuzzers found, kept as regression cases (tests/fuzz/regressions/<target>/), and the
// pure file-name steps of the import that the fuzzers drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/json_text.h"
#include "formats/regex.h"
#include "platform/files.h"
#include "static_classes/file_read.h"
#include "static_classes/search_order.h"
#include "static_classes/static_data.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

std::vector<std::string> regressions(const std::string& target) {
    std::vector<std::string> out;
    const fs::path dir = fs::path(KESTRUNE_SOURCE_DIR) / "tests" / "fuzz" / "regressions" / target;
    for (const auto& entry : fs::directory_iterator(dir))
        out.push_back(files::read_file(entry.path()));
    EXPECT_FALSE(out.empty()) << target;
    return out;
}

TEST(ParserSafety, JsonNumbersOutOfRangeAreValueErrors) {
    // nlohmann reports a number no double can hold as out_of_range, not as a parse error.
    for (const std::string text : {"1e400", "[-2e672]", "{\"a\": 1E99999}"})
        EXPECT_THROW(json::parse(text, "test"), ValueError) << text;
    for (const auto& input : regressions("json")) {
        try {
            json::parse(input, "regression");
        } catch (const ValueError&) {
        }
    }
}

// The characters of `text` in order, in any case; the strings here are ASCII without line ends.
bool holds_in_order(const std::string& text, const std::string& name) {
    std::size_t at = 0;
    for (const char c : text) {
        const auto lower = [](char x) { return std::tolower(static_cast<unsigned char>(x)); };
        while (at < name.size() && lower(name[at]) != lower(c)) ++at;
        if (at == name.size()) return false;
        ++at;
    }
    return true;
}

TEST(ParserSafety, SearchNeverRunsIntoTheMatchLimit) {
    // A long text against a long name that almost holds it made PCRE2 give up backtracking.
    for (const auto& input : regressions("search")) {
        const std::size_t end = input.find('\n');
        const std::string text = input.substr(0, end);
        std::vector<std::string> names;
        for (std::size_t at = end; at != std::string::npos;) {
            const std::size_t next = input.find('\n', at + 1);
            names.push_back(input.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (holds_in_order(text, names[i])) expected.push_back(i);
        EXPECT_EQ(SearchOrder::find(text, names), expected);
    }
    const std::string text = std::string(30, 'a') + "b";
    const std::vector<std::string> names = {std::string(20000, 'a'), std::string(20000, 'a') + "B"};
    EXPECT_EQ(SearchOrder::find(text, names), (std::vector<std::size_t>{1}));
}

TEST(ParserSafety, ImportKeysFromFileNames) {
    struct Case {
        std::string name, replace, key;
    };
    const std::vector<Case> cases = {
        {"abc_2.png", "", "abc_2"},
        {"abc_2 #12.png", "", "abc_2"},
        {"abc_2-mesh.obj", "-mesh", "abc_2"},
        {"abc_2-mesh #3.obj", "-mesh", "abc_2"},
        {"..png", "", "..png"},
        {"a-mesh-mesh.obj", "-mesh", "a"},
        {"", "", ""},
        {"# #1", "", "#"},
    };
    for (const auto& c : cases) EXPECT_EQ(import_key(c.name, c.replace), c.key) << c.name;

    const rx::Regex wedding(GlobalData::tex_import_pattern(GlobalData::fif_wedding_only()));
    EXPECT_TRUE(import_passes(wedding, "abc_h #2.png"));
    EXPECT_FALSE(import_passes(wedding, "abc_g #2.png"));
    EXPECT_EQ(import_tested_name("abc_h #2.png"), "abc_h.png");
    EXPECT_EQ(import_tested_name("abc_h #2.PNG"), "abc_h.PNG");
    // Not UTF-8: nothing matches and nothing is removed.
    EXPECT_FALSE(import_passes(wedding, "abc_h\xff.png"));
    EXPECT_EQ(import_key("a\xff #1.png", ""), "a\xff #1");
}

}  // namespace
