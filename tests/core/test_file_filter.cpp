// Import: which files pass, which item they land in, the result messages, and folder listing.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "static_classes/drop_import.h"
#include "static_classes/file_read.h"
#include "structs_classes/data_files.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Runs files through FileFilter::file_deal and checks the keys they get, the item each path lands
// in and the message returned. Texture and mesh options are built separately, and passing both
// over the same PerWorkList fills one item, because the mesh pass strips its suffix from the key.
// The list keeps its state between calls, so the order of passes and the clear_list flag affect
// the outcome. The later tests cover the folder listing that supplies such paths, and an import of
// a folder holding a file that cannot be read.
FileDealOptions texture_pass(int position = 0) {
    FileDealOptions o;
    o.pattern = GlobalData::tex_import_pattern(position);
    return o;
}

// Removing "-mesh" turns abc-mesh.obj into the key abc, the one its texture abc.png gets. With
// these options the path goes to mesh_path and leaves tex_path alone.
FileDealOptions mesh_pass(int position = 0) {
    FileDealOptions o;
    o.pattern = GlobalData::mesh_import_pattern(position);
    o.replace_str = "-mesh";
    o.type_set = GlobalData::fi_mesh_type();
    return o;
}

TEST(FileFilter, KeysFromFileNames) {
    TempDir dir;
    struct Case {
        const char* file;
        bool texture;
        const char* key;
    };
    // The number suffix and the extension go, while case and inner blanks stay: "a b #12.png"
    // gives "a b". Every "-mesh" is removed, not just the last, so "x-mesh-mesh.obj" gives "x".
    const Case cases[] = {
        {"abc.png", true, "abc"},          {"abc #2.png", true, "abc"},
        {"ABC #1.PNG", true, "ABC"},       {"abc-mesh.obj", false, "abc"},
        {"abc-mesh #3.OBJ", false, "abc"}, {"x-mesh-mesh.obj", false, "x"},
        {"a b #12.png", true, "a b"},
    };
    for (const auto& c : cases) {
        // A new list for each row, so a key found below can only come from this file.
        PerWorkList list;
        const std::string path = dir.touch(c.file);
        const auto result =
            FileFilter::file_deal({path}, list, c.texture ? texture_pass() : mesh_pass());
        EXPECT_TRUE(result.is_ok) << c.file << ": " << result.message;
        // Must stop the test on failure, since the next line looks the key up and uses the item.
        ASSERT_TRUE(list.contains(c.key)) << c.file;
        EXPECT_EQ(c.texture ? list[c.key]->tex_path() : list[c.key]->mesh_path(), path);
    }
}

TEST(FileFilter, ResultsAndCounts) {
    TempDir dir;
    const std::string png = dir.touch("abc.png"), mesh = dir.touch("abc-mesh.obj"),
                      other = dir.touch("def_g.png"), text = dir.touch("readme.txt");
    // One list serves all rows, so their order matters. The two items without files count too: the
    // first two rows add nothing, then 2 held plus 3 accepted textures give the 5 in the message,
    // and the next row goes on from there to 6.
    PerWorkList list;
    list.append_name("p", NamesTable());
    list.append_name("q", NamesTable());

    struct Case {
        const char* what;
        std::vector<std::string> paths;
        FileDealOptions options;
        bool ok;
        std::string message;
    };
    FileDealOptions default_pattern;
    FileDealOptions cleared = texture_pass();
    // Drops what the earlier rows built up, so a single accepted file reports 1 and not 7.
    cleared.clear_list = true;
    const Case cases[] = {
        {"empty list", {}, texture_pass(), false, "导入失败，无导入项！"},
        {"default pattern takes no lettered name",
         {png},
         default_pattern,
         false,
         "导入完成，无新增项！"},
        {"three kept on two items",
         {png, other, mesh, text, dir.touch("g_g.png")},
         texture_pass(),
         true,
         "导入成功！ 成功导入5个！"},
        {"build-up filter", {png, other}, texture_pass(3), true, "导入成功！ 成功导入6个！"},
        {"clearing restarts the count", {png}, cleared, true, "导入成功！ 成功导入1个！"},
    };
    for (const auto& c : cases) {
        // Taken before the call, because file_deal changes the list; it only serves the failure
        // text.
        const std::size_t before = list.size();
        const auto result = FileFilter::file_deal(c.paths, list, c.options);
        EXPECT_EQ(result.is_ok, c.ok) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what << " (list held " << before << ")";
    }
}

TEST(FileFilter, TextureAndMeshPassesMeetInOneItem) {
    TempDir dir;
    const std::vector<std::string> paths = {dir.touch("abc.png"), dir.touch("abc-mesh.obj")};
    PerWorkList list;
    NamesTable names;
    names.set("abc", "甲");
    FileDealOptions tex = texture_pass(), mesh = mesh_pass();
    // Both passes hold a pointer to the local table, which has to outlive the two calls.
    tex.names = mesh.names = &names;
    // Each pass gets both paths, and its own pattern picks the one that belongs to it.
    FileFilter::file_deal(paths, list, tex);
    FileFilter::file_deal(paths, list, mesh);
    ASSERT_EQ(list.keys(), std::vector<std::string>{"abc"});
    EXPECT_TRUE(list["abc"]->get_is_able_work());
    EXPECT_EQ(list["abc"]->cn_name(), "甲");
}

TEST(FileFilter, ClearingHappensBeforeTheEmptyTest) {
    TempDir dir;
    PerWorkList list;
    // Gives the item a texture first, so that there is something to clear.
    FileFilter::file_deal({dir.touch("abc.png")}, list, texture_pass());
    FileDealOptions cleared = texture_pass();
    cleared.clear_list = true;
    // The type is spelled out because file_deal takes a path list or a map of names, and bare
    // braces would not say which. The call fails for want of paths, yet the list has already been
    // cleared.
    EXPECT_FALSE(FileFilter::file_deal(std::vector<std::string>{}, list, cleared).is_ok);
    EXPECT_EQ(list["abc"]->tex_path(), "Empty");
    EXPECT_TRUE(list["abc"]->more_tex.empty());
}

TEST(FileFilter, MappingModeTakesNamesFromTheMap) {
    TempDir dir;
    // The stored name would not pass as a texture, so the key can only come from the name in the
    // map, while the item keeps the stored path.
    const std::string path = dir.touch("stored/whatever.bin");
    PerWorkList list;
    const auto ok =
        FileFilter::file_deal({{"abc.png", path}, {"x.txt", path}}, list, texture_pass());
    EXPECT_EQ(ok.message, "导入成功！ 成功导入3个！");
    EXPECT_EQ(list["abc"]->tex_path(), path);
}

TEST(FileFilter, AllFileListsDepthFirstSortedAndSkipsSprites) {
    TempDir dir;
    // Sprite images are left out whatever their case, but a file called just UISprite stays, and a
    // folder whose name starts that way is still entered.
    for (const char* f : {"b.png", "a.png", "UISprite #1.png", "uisprite_x.png", "UISprite",
                          "UISprite_a/in.png", "sub/z.png", "sub/deeper/y.png"})
        dir.touch(f);
    std::filesystem::create_directories(dir.path() / "empty");
    const std::string root = dir.str();
    // Compared as paths: the separators are the system's own.
    const auto as_paths = [](const std::vector<std::string>& texts) {
        std::vector<std::filesystem::path> paths;
        for (const auto& text : texts) paths.push_back(files::from_utf8(text));
        return paths;
    };
    // A folder's own files come before its subfolders, so sub/z.png precedes sub/deeper/y.png.
    // Within each kind the order is by bytes, with capitals ahead of small letters.
    EXPECT_EQ(
        as_paths(FileFilter::all_file(root)),
        as_paths({root + "/UISprite", root + "/a.png", root + "/b.png", root + "/UISprite_a/in.png",
                  root + "/sub/z.png", root + "/sub/deeper/y.png"}));
    EXPECT_TRUE(FileFilter::all_file(root + "/empty").empty());
    // A missing folder is an error, unlike an empty one, which gives an empty list.
    EXPECT_THROW(FileFilter::all_file(root + "/missing"), IoError);
}

TEST(FileFilter, AllFileSurvivesALinkLoop) {
    TempDir dir;
    dir.touch("loop/a.png");
    std::error_code error;
    // The link leads back to the root from inside it, so a walk that followed it would meet a.png
    // again and again. Creating links may be refused by the system, hence the skip instead of a
    // failure.
    std::filesystem::create_directory_symlink(dir.path(), dir.path() / "loop" / "back", error);
    if (error) GTEST_SKIP() << "no links to folders here: " << error.message();
    const auto files = FileFilter::all_file(dir.str());
    EXPECT_EQ(files.size(), 1u);
}

// A file the listing finds but nothing can be read from (here a link that leads nowhere) is
// named by the import and kept with its item, whose export then fails with it.
TEST(FileFilter, AFileThatCannotBeReadIsNamed) {
    TempDir dir;
    dir.touch("drop/a.png");
    // A readable mesh with the same key, so the ghost item exists even though its texture cannot
    // be read.
    dir.touch("drop/ghost-mesh.obj");
    const fs::path ghost = dir.path() / "drop" / "ghost.png";
    std::error_code error;
    fs::create_symlink(dir.path() / "nowhere.png", ghost, error);
    if (error) GTEST_SKIP() << "no links here: " << error.message();
    PerWorkList work;
    const DropImport result =
        import_dropped({files::to_utf8(dir.path() / "drop")}, work, default_settings(), {});
    // Reported under the link's own path, not the path it points to.
    EXPECT_EQ(result.unreadable, std::vector<std::string>{files::to_utf8(ghost)});
    ASSERT_TRUE(work.contains("ghost"));
    EXPECT_EQ(work["ghost"]->tex_path(), "Empty");
    EXPECT_EQ(work["ghost"]->unreadable(), std::vector<std::string>{files::to_utf8(ghost)});
    // The fault stays with its own item; the neighbour from the same drop is unaffected.
    EXPECT_TRUE(work["a"]->unreadable().empty());
}

TEST(FileFilter, BuildReturnList) {
    // The second list is appended to the first with the order kept.
    EXPECT_EQ(FileFilter::build_return_list<int>({1, 2}, {3}), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kestrune
