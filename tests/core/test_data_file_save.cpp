// Saving the data files from several windows: each save keeps what the others saved meanwhile.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data_file_fixture.h"
#include "platform/files.h"
#include "platform/temp_lock.h"
#include "structs_classes/data_file_save.h"
#include "structs_classes/data_files.h"

namespace kestrune {
namespace {

using json::Json;
using testing::DataFolder;
namespace fs = std::filesystem;

// Two windows start on the same file; A saves its change, then B saves its own from the map it
// started with.
TEST(DataFileSave, TwoWindowsKeepEachOthersSettings) {
    using Edit = std::function<void(Json&)>;
    struct Case {
        const char* name;
        Edit a;
        Edit b;
        Edit expected;  // applied to the map both started with
    };
    const auto set = [](const char* key, Json value) {
        return [=](Json& map) { map[key] = value; };
    };
    const Case cases[] = {
        {"different keys: both kept", set("use_cn", true), set("make_new_dir", true),
         [](Json& map) {
             map["use_cn"] = true;
             map["make_new_dir"] = true;
         }},
        {"the same key: the later save wins", set("output_group", 1), set("output_group", 2),
         set("output_group", 2)},
        {"a removed key is a change", [](Json& map) { map.erase("own"); }, set("skip_exist", true),
         [](Json& map) {
             map.erase("own");
             map["skip_exist"] = true;
         }},
        {"sources are merged label by label", set("local_data", {{"甲", "http://a"}, {"b", "x"}}),
         set("local_data", {{"b", "x"}, {"乙", "http://b"}}),
         set("local_data", {{"b", "x"}, {"甲", "http://a"}, {"乙", "http://b"}})},
        {"a source removed in one window, changed in none", set("local_data", Json::object()),
         set("local_data", {{"b", "x"}, {"乙", "http://b"}}),
         set("local_data", {{"乙", "http://b"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        Json start = folder.settings_on_disk();
        start["own"] = "kept by hand";
        start["local_data"] = {{"b", "x"}};
        json::write_indented(folder.settings(), start);

        Json a = start;
        c.a(a);
        Json b = start;
        c.b(b);
        save_settings(folder.settings(), start, a);
        const Json b_now = save_settings(folder.settings(), start, b);

        Json expected = start;
        c.expected(expected);
        EXPECT_EQ(folder.settings_on_disk(), expected);
        // The window that saved last takes the merged map as its own.
        EXPECT_EQ(b_now, expected);
    }
}

TEST(DataFileSave, TwoWindowsKeepEachOthersNames) {
    DataFolder folder;
    const NamesTable start = load_names(folder.names());
    NamesTable a = start;
    a.set("a", "甲一");
    a.set("x", "新");
    NamesTable b = start;
    b.set("a", "甲二");
    b.set("y", "另");
    b.erase("b");
    save_names(folder.names(), start, a, NamesForm::indented);
    const NamesTable b_now = save_names(folder.names(), start, b, NamesForm::compact);

    NamesTable expected;
    expected.set("a", "甲二");
    expected.set("x", "新");
    expected.set("y", "另");
    EXPECT_EQ(load_names(folder.names()), expected);
    EXPECT_EQ(b_now, expected);
    // Each save keeps the text form of its site.
    EXPECT_EQ(files::read_file(folder.names()), json::to_compact(expected.to_json()));
}

// A file that cannot be read as it is now is left alone: nothing is written over it.
TEST(DataFileSave, AnUnreadableFileIsNotOverwritten) {
    const std::string broken = "{\"use_cn\": tru";
    DataFolder folder;
    const Json settings = folder.settings_on_disk();
    const NamesTable names = load_names(folder.names());
    for (const fs::path& file : {folder.settings(), folder.names()}) {
        SCOPED_TRACE(files::to_utf8(file.filename()));
        std::ofstream(file, std::ios::binary) << broken;
        try {
            if (file == folder.settings()) {
                Json changed = settings;
                changed["use_cn"] = true;
                save_settings(file, settings, changed);
            } else {
                NamesTable changed = names;
                changed.set("c", "丙");
                save_names(file, names, changed, NamesForm::indented);
            }
            ADD_FAILURE() << "no failure";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find("nothing was saved"), std::string::npos);
        }
        EXPECT_EQ(files::read_file(file), broken);
    }
}

TEST(DataFileSave, AMissingFileGetsThisWindowsMap) {
    DataFolder folder;
    Json settings = folder.settings_on_disk();
    const Json start = settings;
    settings["use_cn"] = true;
    fs::remove(folder.settings());
    EXPECT_EQ(save_settings(folder.settings(), start, settings), settings);
    EXPECT_EQ(folder.settings_on_disk(), settings);
}

// The start removes what a cut-short save left in the data folder, and nothing that a writer
// still holds, nothing in its subfolders.
TEST(DataFileSave, TheStartRemovesStaleTemporariesOfTheDataFolder) {
    DataFolder folder;
    const fs::path stale = folder.assets() / ".names.json.0123456789abcdef.kestrune-tmp";
    const fs::path held = folder.assets() / ".setting.json.00000000000000ff.kestrune-tmp";
    const fs::path deeper = folder.assets() / "old" / ".x.png.0123456789abcdef.kestrune-tmp";
    std::ofstream(stale, std::ios::binary) << "{\"a\": ";
    fs::create_directories(deeper.parent_path());
    std::ofstream(deeper, std::ios::binary) << "x";
    files::TempLock lock;
    std::error_code error;
    ASSERT_EQ(lock.create(held, error), files::TempLock::Outcome::locked) << error.message();

    const StartData data = load_start_data(folder.work());
    EXPECT_EQ(data.names.size(), 2u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(deeper));
    lock.discard(held);
}

}  // namespace
}  // namespace kestrune
