// Breaking a text into lines of a width: where lines may end, what stays together, and that the
// text comes back whole when the inserted breaks are removed.
#include <gtest/gtest.h>

#include "frame_classes/widgets/wrapping_label.h"

namespace kestrune::testing {
namespace {

// Latin characters are 10 wide, wide (CJK) ones 20.
int measure(const wxString& text) {
    int width = 0;
    for (const wxUniChar c : text) width += c.GetValue() >= 0x2E80 ? 20 : 10;
    return width;
}

TEST(WrapText, BreaksWhereLinesMayEndAndKeepsEveryCharacter) {
    struct Case {
        const char* text;
        int width;
        const char* lines;
        int widest;
    };
    const Case cases[] = {
        {"ab cd ef", 50, "ab \ncd ef", 50},                // after a space, which stays
        {"abcdefgh", 30, "abc\ndef\ngh", 30},              // no place: where the line is full
        {"/aa/bbbb", 50, "/aa/\nbbbb", 40},                // after a slash
        {"切割失败，无法", 60, "切割失\n败，无\n法", 60},  // between wide characters
        {"失败，无法", 40, "失\n败，\n无法", 40},          // never before a closing mark
        {"ab\ncd", 100, "ab\ncd", 20},                     // the text's own breaks stay
        {"汉a", 15, "汉\na", 20},                          // too wide for any line: alone
        {"", 30, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const wxString text = wxString::FromUTF8(c.text);
        const WrappedText wrapped = wrap_text(text, c.width, measure);
        EXPECT_EQ(wrapped.text.utf8_string(), c.lines);
        EXPECT_EQ(wrapped.widest, c.widest);
    }
}

}  // namespace
}  // namespace kestrune::testing
