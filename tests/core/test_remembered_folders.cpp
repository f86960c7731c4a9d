// The choosers' remembered starting folders: kept in state.json apart from the settings, shared
// by every window, falling back to the home folder when the folder or the file is gone or bad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "structs_classes/data_files.h"
#include "structs_classes/remembered_folders.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

class RememberedFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(assets_dir(work()));
        fs::create_directories(home());
    }
    fs::path work() const { return dir_.path() / "work"; }
    fs::path home() const { return dir_.path() / "home"; }
    fs::path folder(const std::string& name) const {
        const fs::path path = dir_.path() / files::from_utf8(name);
        fs::create_directories(path);
        return path;
    }
    RememberedFolders store() const { return RememberedFolders(work(), home()); }

    testing::TempDir dir_;
};

TEST_F(RememberedFoldersTest, EachKindIsKeptInTheStateFileForTheNextWindow) {
    const fs::path imported = folder("立绘/导入");
    const fs::path exported = folder("out put");
    RememberedFolders first = store();
    EXPECT_TRUE(first.remember_import_folder(imported));
    EXPECT_TRUE(first.remember_export_folder(exported));

    const RememberedFolders second = store();
    EXPECT_EQ(second.last_import_folder(), imported);
    EXPECT_EQ(second.last_export_folder(), exported);
    EXPECT_TRUE(fs::is_regular_file(state_file(work())));
    EXPECT_EQ(state_file(work()), assets_dir(work()) / "state.json");
    EXPECT_FALSE(fs::exists(setting_file(work())));  // the settings file is none of its business
}

TEST_F(RememberedFoldersTest, AFolderThatIsGoneOrNeverRememberedGivesTheHomeFolder) {
    EXPECT_EQ(store().last_import_folder(), home());
    EXPECT_EQ(store().last_export_folder(), home());

    const fs::path gone = folder("gone");
    store().remember_import_folder(gone);
    store().remember_export_folder(folder("kept"));
    fs::remove(gone);
    EXPECT_EQ(store().last_import_folder(), home());
    EXPECT_EQ(store().last_export_folder(), dir_.path() / "kept");

    // Without a home folder the toolkit's own starting place is used.
    EXPECT_EQ(RememberedFolders(work(), std::nullopt).last_import_folder(), fs::path());
}

TEST_F(RememberedFoldersTest, ADamagedStateFileIsIgnoredAndReplacedByTheNextRemembering) {
    const std::string damaged[] = {
        "",
        "{\"last_import_folder\": ",
        "[\"/\"]",
        "{\"last_import_folder\": 5}",
        "{\"last_import_folder\": \"relative/folder\"}",
        std::string("\xff\xfe{}", 4),
    };
    const fs::path kept = folder("kept");
    for (const auto& content : damaged) {
        files::write_atomic(state_file(work()), content);
        EXPECT_EQ(store().last_import_folder(), home()) << content;
        EXPECT_TRUE(store().remember_import_folder(kept)) << content;
        EXPECT_EQ(store().last_import_folder(), kept) << content;
    }
}

TEST_F(RememberedFoldersTest, AStateFileThatCannotBeWrittenOnlyCostsTheStartingPlace) {
    fs::create_directories(state_file(work()));  // a folder where the file should go
    EXPECT_FALSE(store().remember_export_folder(folder("kept")));
    EXPECT_EQ(store().last_export_folder(), home());
}

}  // namespace
}  // namespace kestrune
