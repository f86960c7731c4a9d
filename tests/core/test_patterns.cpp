// The painting-type patterns of GlobalData and the import patterns derived from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/regex.h"
#include "static_classes/static_data.h"

namespace kestrune {
namespace {

using PatternFn = const rx::Regex& (*)();

struct NameCase {
    const char* label;
    // A pointer to the accessor, not to a pattern: the pattern is fetched when the case runs.
    PatternFn pattern;
    std::string name;
    bool matches;
};

// The skin rows turn on the lookbehind, whose branches both need four characters at the end of the
// name. For "ab_1" the branch of two characters, underscore and digit fits; "a_1" is one character
// short; "abc_10" ends in "c_10", with the underscore in the wrong place; "_1_n" fits the other
// branch exactly.
TEST(PatternNames, MatchAtStartAsTheTypeRulesSay) {
    // The default pattern needs at least one character before the first underscore, so "_younv"
    // fails, and nothing may follow the optional "_younv", so "abc_younv_1" fails. In the "other"
    // pattern the bars stand at the top level, and its middle branch is a bare lookbehind that
    // holds at the start of a name, where nothing precedes; that is why even the empty name
    // matches.
    const std::vector<NameCase> cases = {
        {"all", &GlobalData::fp_all, "", false},
        {"all", &GlobalData::fp_all, "a", true},
        {"default", &GlobalData::fp_default_skin, "abc", true},
        {"default", &GlobalData::fp_default_skin, "abc_younv", true},
        {"default", &GlobalData::fp_default_skin, "abc_g", false},
        {"default", &GlobalData::fp_default_skin, "abc_younv_1", false},
        {"default", &GlobalData::fp_default_skin, "_younv", false},
        {"default", &GlobalData::fp_default_skin, "", false},
        {"skin", &GlobalData::fp_skin, "abc_1", true},
        {"skin", &GlobalData::fp_skin, "ab_1", true},
        {"skin", &GlobalData::fp_skin, "abc_2_n", true},
        {"skin", &GlobalData::fp_skin, "_1_n", true},
        {"skin", &GlobalData::fp_skin, "abc_younv_1", true},
        {"skin", &GlobalData::fp_skin, "abc_\u0663", true},  // \d is Unicode in name patterns
        {"skin", &GlobalData::fp_skin, "a_1", false},
        {"skin", &GlobalData::fp_skin, "abc_10", false},
        {"skin", &GlobalData::fp_skin, "abc_1_m", false},
        {"build-up", &GlobalData::fp_build_up, "_g", true},
        {"build-up", &GlobalData::fp_build_up, "abc_g", true},
        {"build-up", &GlobalData::fp_build_up, "abc_G", false},
        {"build-up", &GlobalData::fp_build_up, "abc_g_1", false},
        {"wedding", &GlobalData::fp_wedding, "abc_h", true},
        {"wedding", &GlobalData::fp_wedding, "abc_H", false},
        {"wedding", &GlobalData::fp_wedding, "abch", false},
        {"young", &GlobalData::fp_young, "abc_younv", true},
        {"young", &GlobalData::fp_young, "abc_younv_h", true},
        {"young", &GlobalData::fp_young, "abc_younv_2", true},
        {"young", &GlobalData::fp_young, "_younv", false},
        {"young", &GlobalData::fp_young, "abc_younv_12", false},
        {"young", &GlobalData::fp_young, "abc_younv_n", false},
        {"u", &GlobalData::fp_u_skin, "ab_idol", true},
        {"u", &GlobalData::fp_u_skin, "_idolns", true},
        {"u", &GlobalData::fp_u_skin, "abc_idolns", true},
        {"u", &GlobalData::fp_u_skin, "a_idol", false},
        {"u", &GlobalData::fp_u_skin, "ab_idol_1", false},
        {"other", &GlobalData::fp_other_skin, "", true},
        {"other", &GlobalData::fp_other_skin, "a", true},
        {"other", &GlobalData::fp_other_skin, "abc_1", true},
        {"other", &GlobalData::fp_other_skin, "abc_h", true},
        {"other", &GlobalData::fp_other_skin, "abc-mesh.obj", true},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.pattern().matches(c.name), c.matches) << c.label << " on \"" << c.name << '"';
    }
}

TEST(PatternGroup, HoldsTheEightSourceTextsInFilterOrder) {
    // The position in this list is also the number that the import pattern functions take, so a
    // change of order here changes which pattern an import uses.
    const std::vector<std::string> expected = {
        R"(^.+$)",
        R"(^[^_]+(?:_younv)?$)",
        R"(^.+(?<=.._\d|_\d_n)$)",
        R"(^.+(?<=_g)$)",
        R"(^.+(?<=_h)$)",
        R"(^.+_younv(?:_[\dhg])?$)",
        R"(^.+(?<=.._idol|_idolns)$)",
        R"(^.+(?<!_[^hg])|(?<!_younv)|(?<!.._\d|_\d_n)$)",
    };
    const auto& group = GlobalData::fp_pattern_group();
    // Stops the test on a different size, as the loop below would otherwise index past the end of
    // the expected texts.
    ASSERT_EQ(group.size(), expected.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        EXPECT_EQ(group[i].get().pattern(), expected[i]) << "position " << i;
    }
    // The group hands out the process-wide patterns, not copies.
    EXPECT_EQ(&group[2].get(), &GlobalData::fp_skin());
    EXPECT_EQ(&group[7].get(), &GlobalData::fp_other_skin());
}

TEST(PatternImport, DerivesTheSixteenImportPatterns) {
    struct Row {
        const char* tex;
        const char* mesh;
    };
    // Each row is the text at the same position of the group with its final $ replaced: by the
    // extension and $ for a texture, by "-mesh", the extension and $ for a mesh. So position 0
    // turns ^.+$ into ^.+\.[Pp][Nn][Gg]$. Letter pairs in brackets free the case of the extension
    // alone; the rest stays case-sensitive. The lookbehinds now stand before the extension and so
    // test the end of the bare name.
    const std::vector<Row> rows = {
        {R"(^.+\.[Pp][Nn][Gg]$)", R"(^.+-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^[^_]+(?:_younv)?\.[Pp][Nn][Gg]$)", R"(^[^_]+(?:_younv)?-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^.+(?<=.._\d|_\d_n)\.[Pp][Nn][Gg]$)", R"(^.+(?<=.._\d|_\d_n)-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^.+(?<=_g)\.[Pp][Nn][Gg]$)", R"(^.+(?<=_g)-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^.+(?<=_h)\.[Pp][Nn][Gg]$)", R"(^.+(?<=_h)-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^.+_younv(?:_[\dhg])?\.[Pp][Nn][Gg]$)", R"(^.+_younv(?:_[\dhg])?-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^.+(?<=.._idol|_idolns)\.[Pp][Nn][Gg]$)",
         R"(^.+(?<=.._idol|_idolns)-mesh\.[Oo][Bb][Jj]$)"},
        {R"(^.+(?<!_[^hg])|(?<!_younv)|(?<!.._\d|_\d_n)\.[Pp][Nn][Gg]$)",
         R"(^.+(?<!_[^hg])|(?<!_younv)|(?<!.._\d|_\d_n)-mesh\.[Oo][Bb][Jj]$)"},
    };
    // The loop runs over a fixed eight positions and indexes the rows with them.
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        // The functions return pattern texts, so this compares text; whether the text also
        // compiles is checked separately below.
        EXPECT_EQ(GlobalData::tex_import_pattern(i), row.tex) << "position " << i;
        EXPECT_EQ(GlobalData::mesh_import_pattern(i), row.mesh) << "position " << i;
        EXPECT_NO_THROW(rx::Regex{row.tex});
        EXPECT_NO_THROW(rx::Regex{row.mesh});
    }
}

TEST(PatternImport, PositionOutsideTheGroupThrows) {
    // The two values just outside the valid range of 0 to 7.
    for (int position : {-1, 8}) {
        EXPECT_THROW(GlobalData::tex_import_pattern(position), IndexError) << position;
        EXPECT_THROW(GlobalData::mesh_import_pattern(position), IndexError) << position;
    }
}

TEST(PatternImport, DerivedPatternsTestTheNameBeforeTheExtension) {
    struct FileCase {
        int position;
        bool mesh;
        std::string file;
        bool matches;
    };
    // At position 3 "abc_g.png.bak" fails because the extension must end the name, and "abc_g.obj"
    // fails as a mesh for lack of "-mesh". At position 0 ".png" fails since at least one character
    // must precede the extension. At position 7 the extension belongs to the last branch alone, so
    // the middle branch still accepts "readme.txt" and the empty name.
    const std::vector<FileCase> cases = {
        {3, false, "abc_g.PNG", true},
        {3, false, "abc_g.png", true},
        {3, false, "abc_G.png", false},
        {3, false, "abc_g.png.bak", false},
        {3, false, "abc_g-mesh.obj", false},
        {3, true, "abc_g-mesh.obj", true},
        {3, true, "abc_g-mesh.OBJ", true},
        {3, true, "abc_g.obj", false},
        {2, false, "abc_1.png", true},
        {2, false, "a_1.png", false},
        {1, true, "abc_younv-mesh.obj", true},
        {1, true, "abc_g-mesh.obj", false},
        {0, false, ".png", false},
        {7, false, "readme.txt", true},
        {7, false, "", true},
        {7, true, "abc_1.png", true},
    };
    for (const FileCase& c : cases) {
        // Compiled from the derived text for each case, so the matching is tested on what the
        // functions return and not on the rows of the table above.
        const rx::Regex re(c.mesh ? GlobalData::mesh_import_pattern(c.position)
                                  : GlobalData::tex_import_pattern(c.position));
        EXPECT_EQ(re.matches(c.file), c.matches)
            << (c.mesh ? "mesh " : "texture ") << c.position << " on \"" << c.file << '"';
    }
}

}  // namespace
}  // namespace kestrune
