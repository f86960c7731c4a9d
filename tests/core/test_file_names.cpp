// Names as the file system tells them apart: byte for byte on Linux, regardless of case on
// Windows. The skip scan finds an earlier export by that rule, and the paintings of one export
// whose names the file system takes for one are two files all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "painting_fixture.h"
#include "platform/file_names.h"
#include "platform/os.h"
#include "restore_thread_support.h"
#include "structs_classes/taken_names.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::RestoreThreadRun;
using kestrune::testing::settings;
using kestrune::testing::Strings;
using kestrune::testing::u8;

// On Linux case tells names apart; on Windows it does not.
TEST(FileNames, CaseCountsOnlyWhereTheFileSystemCountsIt) {
    struct Case {
        const char* a;
        const char* b;
        bool same_on_linux;
        bool same_on_windows;
    };
    // The rows go beyond plain ASCII file names: Ä and ä fold together on Windows too, and so do
    // the drive and folder parts of a path. A number suffix makes a different name on both
    // systems.
    const Case cases[] = {
        {"Aurelia.png", "aurelia.png", false, true},
        {"BRIAR_H.png", "briar_h.png", false, true},
        {"Ärger.png", "ärger.png", false, true},
        {"C:/out/Hero/a.png", "c:/OUT/hero/A.PNG", false, true},
        {"hero.png", "hero.png", true, true},
        {"甲.png", "乙.png", false, false},
        {"hero.png", "hero #2.png", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const bool same = os::windows ? c.same_on_windows : c.same_on_linux;
        // Asked both ways round, since the answer must not depend on which name comes first.
        // NameSet has to follow the same rule, so two names it takes for one leave a size of 1.
        EXPECT_EQ(files::same_name(c.a, c.b), same);
        EXPECT_EQ(files::same_name(c.b, c.a), same);
        EXPECT_EQ(files::NameSet({c.a, c.b}).size(), same ? 1u : 2u);
    }
}

TEST(FileNames, TheSkipScanFindsEarlierExportsAsTheFileSystemDoes) {
    kestrune::testing::TempDir dir;
    // These stand in for earlier exports; the one in sub shows that the scan goes below the top
    // folder.
    for (const char* file : {"Aurelia.png", "BRIAR_H.png", "aurelia_2.png", "sub/CEDAR.png"})
        dir.touch(file);
    struct Case {
        const char* item;
        bool skipped_on_linux;
        bool skipped_on_windows;
    };
    // aurelia_2 matches its file exactly and is skipped on both systems. That same file must not
    // count for aurelia, which on Linux stays in the list: the whole stem has to match, not just
    // its beginning.
    const Case cases[] = {
        {"aurelia", false, true}, {"briar_h", false, true}, {"aurelia_2", true, true},
        {"cedar", false, true},   {"dune", false, false},
    };
    PerWorkList able;
    for (const auto& c : cases) able.append_name(c.item, NamesTable());
    // Takes the items already exported out of the list and returns how many went: 1 on Linux, 4 on
    // Windows.
    const std::size_t skipped = prepare_output(dir.path(), able, true);
    std::size_t expected = 0;
    for (const auto& c : cases) {
        const bool skip = os::windows ? c.skipped_on_windows : c.skipped_on_linux;
        expected += skip ? 1 : 0;
        // The count alone could be right with the wrong items removed, so each one is looked up as
        // well.
        EXPECT_EQ(able.contains(c.item), !skip) << c.item;
    }
    EXPECT_EQ(skipped, expected);
}

TEST(FileNames, ARunNumbersOnlyWhatTheFileSystemWouldMerge) {
    struct Case {
        const char* what;
        Strings asked;
        Strings on_linux;
        Strings on_windows;
    };
    // In the second row on Windows, A.png meets a.png and becomes "A #2.png". The real "a #2.png"
    // now meets that one and becomes "a #2 #2.png". A.PNG finds both the plain name and #2 taken
    // and gets #3. Each name keeps its own spelling and extension.
    const Case cases[] = {
        {"case only",
         {"Hero.png", "hero.png"},
         {"Hero.png", "hero.png"},
         {"Hero.png", "hero #2.png"}},
        {"three spellings and a real #2",
         {"a.png", "A.png", "a #2.png", "A.PNG"},
         {"a.png", "A.png", "a #2.png", "A.PNG"},
         {"a.png", "A #2.png", "a #2 #2.png", "A #3.PNG"}},
        // The same name again is another painting (two items a names table names alike).
        {"the same name twice", {"x.png", "x.png"}, {"x.png", "x #2.png"}, {"x.png", "x #2.png"}},
        {"other folders", {"d/x.png", "e/x.png"}, {"d/x.png", "e/x.png"}, {"d/x.png", "e/x.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Remembers each name it has given out, so every row needs a fresh one.
        TakenNames taken;
        Strings given;
        // Order decides the result: the first to ask keeps its name and later ones are numbered.
        for (const auto& name : c.asked) {
            // Forward slashes on both systems, so the rows with folders compare equal on Windows
            // too.
            given.push_back(fs::path(taken.take(files::from_utf8(name))).generic_string());
        }
        EXPECT_EQ(given, os::windows ? c.on_windows : c.on_linux);
    }
}

TEST_F(RestoreThreadRun, PaintingsWhoseNamesDifferOnlyInCaseAreTwoFiles) {
    // Each in a folder of its own: on Windows their sources would meet too.
    int folder = 0;
    const auto add = [&](const std::string& name, bool with_mesh) {
        // A new seed for each painting gives them different pixels, so a swapped or overwritten
        // file would show.
        const fixtures::Painting p =
            fixtures::make_painting({.width = 12, .height = 16, .pieces = 4, .seed = ++seed_});
        const auto made =
            fixtures::write_painting(p, dir_.path() / "in" / std::to_string(++folder), name);
        expected_[name] = p.expected;
        work_.append_name(name, names_);
        work_.set_tex(u8(made.texture), name);
        // Without a mesh there is nothing to restore, and the run copies the texture instead.
        if (with_mesh) work_.set_mesh(u8(made.mesh), name);
        return made.texture;
    };
    // The order of adding sets the numbers on Windows: Hero keeps its name, hero becomes #2 and
    // HERO #3.
    add("Hero", true);
    add("hero", true);
    const fs::path texture = add("HERO", false);  // copied
    const fs::path out = dir_.path() / "out";
    const RestoreSummary summary = run(settings(0, false, true), out);
    EXPECT_TRUE(summary.failures.empty());
    // The two paintings with meshes are restored and the third is copied; a merged name must not
    // lower either count.
    EXPECT_EQ(summary.restored, 2u);
    EXPECT_EQ(summary.copied, 1u);
    // Both lists are in byte order, which puts HERO before Hero and Hero before hero.
    const Strings on_linux = {"HERO.png", "Hero.png", "hero.png"};
    const Strings on_windows = {"HERO #3.png", "Hero.png", "hero #2.png"};
    EXPECT_EQ(tree(out), os::windows ? on_windows : on_linux);
    expect_painting(out / "Hero.png", "Hero");
    expect_painting(out / (os::windows ? "hero #2.png" : "hero.png"), "hero");
    // Compared byte for byte, as a copied texture must not be decoded and encoded again.
    EXPECT_EQ(files::read_file(out / (os::windows ? "HERO #3.png" : "HERO.png")),
              files::read_file(texture));
}

}  // namespace
