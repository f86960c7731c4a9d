// The work item: readiness readings, export names, candidate lists and the tree it draws.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "structs_classes/extract_structs.h"
#include "structs_classes/memory_tree.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

using testing::TempDir;

// Each level is indented by two spaces, and a row's colour follows its text in brackets. The last
// two actions show two spaces there because their own text ends in one. Both candidate lists start
// with a single "Empty" entry, hence the (1) in their titles.
const std::string fresh_tree =
    "甲\n"
    "  名称：甲\n"
    "  索引名称：abc\n"
    "  Texture文件路径：Empty\n"
    "  其他Texture路径(1)\n"
    "    Empty\n"
    "  Mesh文件路径：Empty\n"
    "  其他Mesh路径(1)\n"
    "    Empty\n"
    "  功能按键\n"
    "    将当前的组合独立 [255,0,166]\n"
    "    为当前立绘添加附加表情 [0,16,166]\n"
    "    进行Q版小人切割 [140,0,166]\n"
    "    强制转换为可还原状态【当前False】 [255,177,166]\n"
    "    仅进行立绘还原切割  [248,66,255]\n"
    "    删除该元素  [248,0,255]\n";

// Action rows are found through action_group by the positions GlobalData gives, so the order of
// the rows and those positions have to stay in step.
TEST(PerInfo, FreshItemTreeAndActionPositions) {
    MemoryTree tree;
    PerInfo item("abc", "甲", true);
    item.append_to_tree(tree, tree.root());
    EXPECT_EQ(tree.print(), fresh_tree);
    EXPECT_EQ(tree.text(item.action_group[GlobalData::at_split_only()]), "仅进行立绘还原切割 ");
    EXPECT_EQ(tree.text(item.action_group[GlobalData::at_remove_item()]), "删除该元素 ");
    EXPECT_EQ(tree.text(item.key), "名称：甲");
    EXPECT_EQ(tree.text(item.tex_id), "Texture文件路径：Empty");
    EXPECT_EQ(item.more_tex_per_id.size(), 1u);
}

// clear_tex() removes even the "Empty" entry, so the texture list shows (0) while the mesh list
// keeps its one row. transform_able() makes is_able_work() true without any files;
// get_is_able_work() still reports on the files alone.
TEST(PerInfo, TreeAfterClearTransformAndRebuild) {
    MemoryTree tree;
    PerInfo item("abc", "甲");
    item.append_to_tree(tree, tree.root());
    item.clear_tex();
    item.transform_able();
    // The old rows go first and the item's own node stays, since append_item_tree() fills that
    // same node again. Without this step the old rows would remain beside the new ones.
    tree.delete_children(item.tree_ID);
    item.append_item_tree(tree);
    const std::string printed = tree.print();
    EXPECT_NE(printed.find("  名称：甲 [253,86,255]\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  其他Texture路径(0)\n  Mesh文件路径"), std::string::npos);
    EXPECT_NE(printed.find("强制转换为可还原状态【当前True】"), std::string::npos);
    EXPECT_TRUE(item.more_tex_per_id.empty());
    EXPECT_EQ(item.more_mesh_per_id.size(), 1u);
    EXPECT_TRUE(item.is_able_work());
    EXPECT_FALSE(item.get_is_able_work());
    EXPECT_EQ(item.tex_path(), "Empty");
}

// There are two readings: get_is_able_work() gives the result stored when a path was last set,
// while is_able() looks at the disk at the time of the call. Both need a texture and a mesh that
// are files.
TEST(PerInfo, ReadinessFollowsBothFiles) {
    TempDir dir;
    const std::string tex = dir.touch("abc.png"), mesh = dir.touch("abc-mesh.obj");
    PerInfo item("abc", "abc");
    item.set_tex_path(tex);
    EXPECT_FALSE(item.get_is_able_work());
    item.set_mesh_path(dir.str());  // a folder is not a file
    EXPECT_FALSE(item.is_able());
    item.set_mesh_path(mesh);
    EXPECT_TRUE(item.get_is_able_work());
    // Deleting the texture makes the two readings disagree, as no path is set afterwards.
    std::filesystem::remove(dir.path() / "abc.png");
    EXPECT_TRUE(item.get_is_able_work());  // as of the last change of a path
    EXPECT_FALSE(item.is_able());

    // set_tex_path() did not add to the candidates, so the list is now "Empty" and the texture.
    // Index -1 picks the last and 0 picks "Empty"; 2 is out of range. The mesh list has one entry,
    // which puts -2 out of range too. A refused index leaves the current path alone.
    item.more_tex.push_back(tex);
    EXPECT_EQ(item.set_tex(-1).second, "Texture文件路径：" + tex);
    item.set_tex(0);
    EXPECT_EQ(item.tex_path(), "Empty");
    EXPECT_FALSE(item.get_is_able_work());
    EXPECT_THROW(item.set_tex(2), IndexError);
    EXPECT_THROW(item.set_mesh(-2), IndexError);
    EXPECT_EQ(item.tex_path(), "Empty");
}

// Slashes, backslashes and colons become "-". A name made only of dots has each dot replaced, so
// "..." gives "---.png", whereas ".a" keeps its dot. The flag selects which of the two names is
// used.
TEST(PerInfo, ExportPathsAreSafeFileNames) {
    struct Case {
        std::string name, cn_name;
        bool as_cn;
        std::string file;
    };
    const Case cases[] = {
        {"abc", "甲", true, "甲.png"},         {"abc", "甲", false, "abc.png"},
        {"abc_g", "abc_g", true, "abc_g.png"}, {"x", "a/b\\c:d", true, "a-b-c-d.png"},
        {"..", "..", false, "--.png"},         {"x", ".", true, "-.png"},
        {"x", "...", true, "---.png"},         {"x", ".a", true, ".a.png"},
    };
    for (const auto& c : cases) {
        PerInfo item(c.name, c.cn_name);
        item.set_is_save_as_cn(c.as_cn);
        item.add_save("/out");
        EXPECT_EQ(files::from_utf8(item.save_path()),
                  std::filesystem::path("/out") / files::from_utf8(c.file))
            << c.cn_name;
    }
    PerInfo item("abc", "甲");
    // A single path is taken exactly as given, with no cleaning and no added extension.
    item.set_single_path("/x/y.png");
    EXPECT_EQ(item.save_path(), "/x/y.png");
}

// The argument is the key in the list, while the copy's own name is built from the original's name
// and a counter. A copy takes over the current texture path but starts with a fresh candidate
// list.
TEST(PerInfo, IndependentCopiesCountAndJoinTheList) {
    MemoryTree tree;
    PerWorkList list;
    list.append_name("abc", NamesTable());
    auto item = list["abc"];
    item->set_tex_path("t.png");
    auto first = item->independent("one", tree, tree.root());
    auto second = item->independent("two", tree, tree.root());
    EXPECT_EQ(first->val(), "abc-# 1");
    EXPECT_EQ(second->cn_name(), "abc-# 2");
    EXPECT_EQ(first->sub_data, 1);
    // The counter starts at 1 and moves on with each copy, so two copies leave it at 3. The copy
    // has a counter of its own.
    EXPECT_EQ(item->sub_data, 3);
    EXPECT_EQ(first->tex_path(), "t.png");
    EXPECT_EQ(first->more_tex, std::vector<std::string>{"Empty"});
    EXPECT_EQ(list.keys(), (std::vector<std::string>{"abc", "one", "two"}));
    EXPECT_EQ(list["two"], second);
    EXPECT_EQ(second->parent, &list);
    EXPECT_EQ(tree.text(second->tree_ID), "abc-# 2");
}

// The result is a free item with no parent, carrying only the path asked for. td_single() takes
// the current path and td_list_item() the candidate at the index: 1 is "m.obj" because "Empty"
// holds 0. The flag is true for the existing texture and false for "m.obj", which names no file
// here.
TEST(PerInfo, BuildSubHoldsOnePath) {
    TempDir dir;
    const std::string tex = dir.touch("abc.png");
    PerInfo item("abc", "甲", true);
    item.set_tex_path(tex);
    item.more_mesh.push_back("m.obj");
    auto [tex_ok, sub] = item.build_sub(GlobalData::td_single(), GlobalData::td_texture_type(), 0);
    EXPECT_TRUE(tex_ok);
    EXPECT_EQ(sub->tex_path(), tex);
    EXPECT_EQ(sub->mesh_path(), "Empty");
    EXPECT_EQ(sub->parent, nullptr);
    auto [mesh_ok, mesh_sub] =
        item.build_sub(GlobalData::td_list_item(), GlobalData::td_mesh_type(), 1);
    EXPECT_FALSE(mesh_ok);
    EXPECT_EQ(mesh_sub->mesh_path(), "m.obj");
    EXPECT_THROW(item.build_sub(GlobalData::td_list_item(), GlobalData::td_texture_type(), 5),
                 IndexError);
}

// In a list, a whole entry must equal one of the item's two names, so "abc.png" and "甲乙" do not
// count. In a single string it is enough that the name occurs somewhere inside.
TEST(PerInfo, Membership) {
    PerInfo item("abc", "甲");
    using V = std::vector<std::string>;
    EXPECT_TRUE(item.contains_in(V{"abc.png", "abc"}));
    EXPECT_FALSE(item.contains_in(V{"abc.png", "甲乙"}));
    EXPECT_TRUE(item.contains_in(V{"甲"}));
    EXPECT_TRUE(item.contains_in(std::string("xabcx")));
    EXPECT_FALSE(item.contains_in(std::string("ab")));
}

}  // namespace
}  // namespace kestrune
