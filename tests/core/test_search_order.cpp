// The name search: ordered characters, any case, special characters literal.
#include <gtest/gtest.h>

#include "static_classes/search_order.h"

namespace kestrune {
namespace {

// Each call appends ".*" and one character to the pattern so far, which lets the characters match
// in order with gaps between them. The dot and the backslash come out escaped, while "{" is added
// as it is.
TEST(SearchOrder, Patterns) {
    EXPECT_EQ(SearchOrder::pattern_builder("^", "a"), "^.*a");
    EXPECT_EQ(SearchOrder::pattern_builder("^", "."), "^.*\\.");
    EXPECT_EQ(SearchOrder::pattern_builder("^", "{"), "^.*{");
    EXPECT_EQ(SearchOrder::pattern_builder("^", "\\"), "^.*\\\\");
}

// The expected values are indexes into the strings. "aa" needs two separate a's, so "aba" matches
// and "ab" does not. An empty text selects every string, the empty one included.
TEST(SearchOrder, Finds) {
    struct Case {
        std::string text;
        std::vector<std::string> strings;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"ab", {"xaYb", "AB", "ba"}, {0, 1}},
        {"ba", {"ab"}, {}},
        {"aa", {"aba", "ab"}, {0}},
        {"a.b", {"a.xb", "axb"}, {0}},
        {"(", {"x(y", "xy"}, {0}},
        {"\\", {"a\\b", "ab"}, {0}},
        {"{", {"a{b"}, {0}},
        {"a{2}", {"aa", "a{2}"}, {1}},
        {"", {"x", "", "y"}, {0, 1, 2}},
        {"甲乙", {"abc甲x乙", "乙甲"}, {0}},
        {"x", {}, {}},
        {"[]|+*?^$)", {"[]|+*?^$)"}, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchOrder::find(c.text, c.strings), c.expected) << c.text;
}

}  // namespace
}  // namespace kestrune
