// File names for saved atlas pieces: cleaning, unusable names and suffixes for names alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os.h"
#include "static_classes/atlas_names.h"

namespace {

using kestrune::atlas_file_names;
using Names = std::vector<std::string>;

// Runs atlas_file_names over a table of piece lists and compares both results: the file names, in
// the order of the pieces, and the count of names that needed a suffix. The cases cover characters
// replaced by dashes, names of nothing but dots, names that meet after cleaning or by case, and an
// empty list.
TEST(AtlasNames, CleansAndKeepsEveryPiece) {
    struct Case {
        const char* what;
        Names pieces;
        Names files;
        // Counts the pieces that got a suffix; cleaning alone does not count, so "a/b" saved as
        // "a-b.png" adds nothing.
        std::size_t renamed;
    };
    // A suffix skips names that other pieces hold: for x, x and "x #2" the second x becomes "x
    // #3".
    const Case cases[] = {
        {"plain names", {"head", "立绘_body"}, {"head.png", "立绘_body.png"}, 0},
        {"the dialog's set", {"a/b\\c?d*e<f>g:h"}, {"a-b-c-d-e-f-g-h.png"}, 0},
        {"quote, bar and controls", {"a\"b|c\td\x7f"}, {"a-b-c-d-.png"}, 0},
        {"unusable names", {".", "..", ""}, {"-.png", "--.png", "- #2.png"}, 1},
        {"dots only become dashes, dots inside stay", {"...", "a.b"}, {"---.png", "a.b.png"}, 0},
        {"names that clean alike",
         {"a/b", "a:b", "a-b"},
         {"a-b.png", "a-b #2.png", "a-b #3.png"},
         2},
        {"a real x #2 keeps its name", {"x", "x", "x #2"}, {"x.png", "x #3.png", "x #2.png"}, 1},
        {"suffixes never meet",
         {"x #2", "x", "x", "x #2"},
         {"x #2.png", "x.png", "x #3.png", "x #2 #2.png"},
         2},
        // As the file system tells names apart: on Windows regardless of case.
        {"names differing in case",
         {"Hero", "hero", "HERO #2"},
         kestrune::os::windows ? Names{"Hero.png", "hero #3.png", "HERO #2.png"}
                               : Names{"Hero.png", "hero.png", "HERO #2.png"},
         kestrune::os::windows ? 1u : 0u},
        {"no pieces", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = atlas_file_names(c.pieces);
        EXPECT_EQ(got.names, c.files);
        EXPECT_EQ(got.renamed, c.renamed);
    }
}

}  // namespace
