// Temporary files of write_atomic: their recognisable names, stems no export mistakes for a
// finished painting, and the removal of those a killed export left behind, but not of those
// being written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/temp_lock.h"
#include "structs_classes/per_info.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::TempDir;

std::string name_of(const fs::path& path) {
    return files::to_utf8(path.filename());
}

TEST(FileSafety, TemporariesAreRecognisableAndNeverATargetStem) {
    const std::vector<std::string> bases = {"abc_2", "甲二", ".hero", "hero.png", "..", "", "x.y"};
    std::set<std::string> target_stems;
    for (const auto& base : bases) target_stems.insert(PerInfo::export_stem(base));

    for (const auto& base : bases) {
        const fs::path target =
            fs::path("/out") / files::from_utf8(PerInfo::export_file_name(base));
        const fs::path temp = files::temporary_for(target);
        SCOPED_TRACE(name_of(temp));
        EXPECT_EQ(temp.parent_path(), target.parent_path());
        EXPECT_TRUE(files::is_temporary_name(name_of(temp)));
        EXPECT_FALSE(files::is_temporary_name(name_of(target)));
        EXPECT_EQ(target_stems.count(files::split_ext(name_of(temp)).stem), 0u);
        EXPECT_NE(files::temporary_for(target), temp);  // a new name on every call
    }
    const fs::path long_target = fs::path("/out") / (std::string(240, 'a') + ".png");
    const std::string long_temp = name_of(files::temporary_for(long_target));
    EXPECT_TRUE(files::is_temporary_name(long_temp));
    EXPECT_LE(long_temp.size(), 255u);
}

TEST(FileSafety, NamesThatOnlyLookLikeTemporaries) {
    for (const std::string name :
         {"hero.png", ".kestrune-tmp", "..kestrune-tmp", ".hero.png.kestrune-tmp",
          ".hero.png.0123456789abcde.kestrune-tmp", ".hero.png.0123456789ABCDEF.kestrune-tmp",
          "hero.png.0123456789abcdef.kestrune-tmp", ".hero.png-0123456789abcdef.kestrune-tmp",
          ".hero.png.0123456789abcdef.kestrune-tmp.png"})
        EXPECT_FALSE(files::is_temporary_name(name)) << name;
    EXPECT_TRUE(files::is_temporary_name(".hero.png.0123456789abcdef.kestrune-tmp"));
    EXPECT_TRUE(files::is_temporary_name("..0123456789abcdef.kestrune-tmp"));
}

TEST(FileSafety, StaleTemporariesAreRemovedAndNothingElse) {
    TempDir dir;
    const std::vector<std::string> stale = {
        ".a.png.0123456789abcdef.kestrune-tmp",
        "皮肤/.甲二.png.fedcba9876543210.kestrune-tmp",
        "deep/er/.x.png.00000000000000ff.kestrune-tmp",
    };
    const std::vector<std::string> kept = {
        "a.png", "皮肤/甲二.png", ".hidden", "deep/er/x.kestrune-tmp", "deep/notes.txt",
    };
    for (const auto& f : stale) dir.touch(f);
    for (const auto& f : kept) dir.touch(f);
    // A folder with a temporary's name is not a temporary.
    fs::create_directories(dir.path() / ".b.png.0123456789abcdef.kestrune-tmp");

    EXPECT_EQ(files::remove_stale_temporaries(dir.path()), stale.size());
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(dir.path() / files::from_utf8(f))) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(dir.path() / files::from_utf8(f))) << f;
    EXPECT_TRUE(fs::is_directory(dir.path() / ".b.png.0123456789abcdef.kestrune-tmp"));

    EXPECT_EQ(files::remove_stale_temporaries(dir.path()), 0u);
    EXPECT_EQ(files::remove_stale_temporaries(dir.path() / "missing"), 0u);
}

// A temporary that an export of this process is writing right now holds its lock: a clean-up
// leaves it, and takes it once the lock is gone. (Another process's temporaries: the POSIX
// tests beside this file.)
TEST(FileSafety, TemporariesInFlightSurviveACleanUpHere) {
    TempDir dir;
    const fs::path here = dir.path() / ".b.png.0123456789abcdef.kestrune-tmp";
    const fs::path stale = dir.path() / ".c.png.0123456789abcdef.kestrune-tmp";
    dir.touch(files::to_utf8(stale.filename()));
    files::TempLock lock;
    std::error_code error;
    ASSERT_EQ(lock.create(here, error), files::TempLock::Outcome::locked) << error.message();
    ASSERT_EQ(lock.write("bytes"), "");

    EXPECT_EQ(files::remove_stale_temporaries(dir.path()), 1u);
    EXPECT_TRUE(fs::exists(here));
    EXPECT_FALSE(fs::exists(stale));

    lock.release();
    EXPECT_EQ(files::remove_stale_temporaries(dir.path()), 1u);
    EXPECT_FALSE(fs::exists(here));
}

TEST(FileSafety, WriteAtomicLeavesNoTemporary) {
    TempDir dir;
    files::write_atomic(dir.path() / "a.png", std::string_view("bytes"));
    // A directory in the way makes the rename fail; the temporary goes with the failure.
    fs::create_directories(dir.path() / "b.png" / "inside");
    EXPECT_ANY_THROW(files::write_atomic(dir.path() / "b.png", std::string_view("bytes")));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(name_of(entry));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png"}));
}

}  // namespace
