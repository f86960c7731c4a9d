// The work list: localised names, filing files into items, finding items by node, and views.
#include <gtest/gtest.h>

#include "structs_classes/extract_structs.h"
#include "structs_classes/memory_tree.h"
#include "temp_dir.h"

namespace kestrune {
namespace {

using testing::TempDir;

// An empty second value is how these tests say that a key is in the table but has no localised
// name.
NamesTable names_of(std::initializer_list<std::pair<std::string, std::string>> entries) {
    NamesTable names;
    for (const auto& [k, v] : entries) names.set(k, v);
    return names;
}

std::vector<std::string> keys(const PerWorkList& list) {
    return list.keys();
}

// Appending a held key again returns the key and renames the existing item, so pointers to it stay
// good. An empty name and an absent one have the same effect: the key is shown and has_cn() is
// false.
TEST(PerWorkList, AppendNameKeepsTheItemAndTakesTheCurrentName) {
    const NamesTable names = names_of({{"abc", "甲"}, {"empty", ""}});
    PerWorkList list;
    EXPECT_EQ(list.append_name("abc", names), "abc");
    auto first = list["abc"];
    EXPECT_EQ(first->cn_name(), "甲");
    EXPECT_TRUE(first->has_cn());
    // A folder dropped again after the table was saved shows the saved names.
    EXPECT_EQ(list.append_name("abc", names_of({{"abc", "乙"}})), "abc");
    EXPECT_EQ(list["abc"], first);
    EXPECT_EQ(first->cn_name(), "乙");
    EXPECT_EQ(first->parent, &list);
    list.append_name("empty", names);
    list.append_name("none", names);
    for (const char* key : {"empty", "none"}) {
        EXPECT_EQ(list[key]->cn_name(), key);
        EXPECT_FALSE(list[key]->has_cn());
    }
}

// With a key, the file goes to that item and becomes its current texture; a path already listed is
// not added twice. Without a key, the item is found from the file name less its number, so "abc
// #2.png" goes to "abc".
TEST(PerWorkList, FilingTexturesAndNumberedCopies) {
    TempDir dir;
    const std::string a = dir.touch("a/abc.png"), b = dir.touch("b/abc.png");
    const std::string copy_t2d = dir.touch("x/Texture2D/abc #2.png");
    const std::string copy_other = dir.touch("x/other/abc #2.png");
    const std::string copy_alpha = dir.touch("y/abc #3[alpha].png");

    PerWorkList list;
    list.append_name("abc", NamesTable());
    auto item = list["abc"];
    list.set_tex(a, "abc");
    list.set_tex(b, "abc");
    list.set_tex(b, "abc");
    EXPECT_EQ(item->more_tex, (std::vector<std::string>{"Empty", a, b}));
    EXPECT_EQ(item->tex_path(), b);

    list.set_tex(copy_other);  // a numbered copy outside Texture2D does not replace
    EXPECT_EQ(item->tex_path(), b);
    EXPECT_EQ(item->more_tex.back(), copy_other);
    // A numbered copy that does lie in Texture2D takes over as the current texture.
    list.set_tex(copy_t2d);
    EXPECT_EQ(item->tex_path(), copy_t2d);
    // Only a number directly before the extension makes a numbered copy.
    EXPECT_THROW(list.set_tex(copy_alpha), KeyError);

    // A path that names no file changes nothing, even under a key that is not held.
    list.set_tex((dir.path() / "missing.png").string(), "nobody");
    // This file exists, so the unknown key is an error here, unlike in the call before. The file
    // is therefore checked ahead of the key.
    EXPECT_THROW(list.set_tex(a, "nobody"), KeyError);
    // The five are "Empty", a, b and the two numbered copies that were filed; the refused calls
    // added nothing.
    EXPECT_EQ(item->more_tex.size(), 5u);

    // A numbered copy becomes current while the item has no texture.
    list.append_name("fresh", NamesTable());
    const std::string fresh_copy = dir.touch("z/fresh #4.png");
    list.set_tex(fresh_copy);
    EXPECT_EQ(list["fresh"]->tex_path(), fresh_copy);
}

// For meshes the folder named Mesh plays the part that Texture2D plays for textures. The able and
// unable views are built from the state at the time of the call, so the item changes sides once
// its mesh is set.
TEST(PerWorkList, MeshFolderRuleAndReadiness) {
    TempDir dir;
    PerWorkList list;
    list.append_name("abc", NamesTable());
    list.set_tex(dir.touch("abc.png"), "abc");
    EXPECT_EQ(keys(list.build_unable()), std::vector<std::string>{"abc"});
    const std::string mesh = dir.touch("abc-mesh.obj");
    // The key is passed because the file name, "abc-mesh", is not the item's key.
    list.set_mesh(mesh, "abc");
    EXPECT_EQ(keys(list.build_able()), std::vector<std::string>{"abc"});
    EXPECT_TRUE(list.build_unable().empty());
    const std::string in_mesh_folder = dir.touch("q/Mesh/abc #2.obj");
    list.set_mesh(in_mesh_folder);
    EXPECT_EQ(list["abc"]->mesh_path(), in_mesh_folder);
    list.set_mesh(dir.touch("q/other/abc #3.obj"));
    EXPECT_EQ(list["abc"]->mesh_path(), in_mesh_folder);
    // Without a key the name keeps its "-mesh": no item is held under it.
    EXPECT_THROW(list.set_mesh(dir.touch("abc-mesh #2.obj")), KeyError);
}

// The node ids used below are handed out when the list is shown in the tree, so that call has to
// come before any lookup.
TEST(PerWorkList, FindsItemsByNode) {
    MemoryTree tree;
    PerWorkList list;
    for (const char* name : {"a", "b"}) list.append_name(name, NamesTable());
    list.show_in_tree(tree, tree.root());
    auto b = list["b"];

    EXPECT_EQ(list.find_by_id(b->tree_ID).target, b);
    // Only the item's own node counts here, not the rows beneath it.
    EXPECT_FALSE(list.find_by_id(b->key).is_ok);

    // A node that shows a path is turned into what build_sub() takes: current path or candidate,
    // texture or mesh, and the index.
    auto mesh = list.find_in_each(b->mesh_id);
    EXPECT_TRUE(mesh.is_ok);
    EXPECT_EQ(mesh.value_type, GlobalData::td_single());
    EXPECT_EQ(mesh.file_type, GlobalData::td_mesh_type());
    EXPECT_EQ(mesh.target, b);
    auto listed = list.find_in_each(b->more_tex_per_id[0]);
    EXPECT_EQ(listed.value_type, GlobalData::td_list_item());
    EXPECT_EQ(listed.file_type, GlobalData::td_texture_type());
    EXPECT_EQ(listed.index, 0);
    // The name row shows no path, so the result is a miss: not ok, index -1 and no target. A
    // default NodeId is a miss as well.
    auto none = list.find_in_each(b->key);
    EXPECT_FALSE(none.is_ok);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.target, nullptr);
    EXPECT_FALSE(list.find_in_each(NodeId()).is_ok);

    // The index is the row's position in action_group, which tells the caller which action was
    // chosen; -1 means the node is no action.
    auto action = list.find_action(b->action_group[GlobalData::at_remove_item()]);
    EXPECT_EQ(action.index, GlobalData::at_remove_item());
    EXPECT_EQ(action.target, b);
    EXPECT_EQ(list.find_action(b->tree_ID).index, -1);
}

// Renaming takes two steps: apply_names() updates the items and returns how many changed, then
// show_names() brings the tree's texts into line. Applying the same table again changes nothing
// and returns 0.
TEST(PerWorkList, ASavedTableRenamesTheListedItemsAndTheirNodes) {
    MemoryTree tree;
    PerWorkList list;
    const NamesTable before = names_of({{"a", "甲"}, {"b", "乙"}});
    for (const char* name : {"a", "b", "c"}) list.append_name(name, before);
    list.show_in_tree(tree, tree.root());
    // The copy's key, "a2", is not in either table. Its name comes from the item it was copied
    // from, so "丙" gives "丙-# 1" and it counts as the fourth change.
    auto copy = list["a"]->independent("a2", tree, tree.root());
    auto sub = list["b"]->build_sub(GlobalData::td_single(), GlobalData::td_texture_type(), 0);

    // a renamed, b's name removed, c given one; the copy follows its origin's name.
    const NamesTable after = names_of({{"a", "丙"}, {"b", ""}, {"c", "丁"}});
    EXPECT_EQ(list.apply_names(after), 4u);
    list.show_names(tree);
    struct Case {
        const char* key;
        const char* shown;
        bool has_cn;
    };
    for (const Case& c : {Case{"a", "丙", true}, Case{"b", "b", false}, Case{"c", "丁", true},
                          Case{"a2", "丙-# 1", true}}) {
        const auto& item = list[c.key];
        EXPECT_EQ(item->cn_name(), c.shown) << c.key;
        EXPECT_EQ(item->has_cn(), c.has_cn) << c.key;
        EXPECT_EQ(tree.text(item->tree_ID), c.shown) << c.key;
        EXPECT_EQ(tree.text(item->key), std::string("名称：") + c.shown) << c.key;
    }
    EXPECT_EQ(copy, list["a2"]);
    EXPECT_EQ(list.apply_names(after), 0u);
    // A free item made for a preview is named as its item is.
    EXPECT_TRUE(sub.second->apply_names(after));
    // The empty name in the table takes "乙" away, and the free item falls back to its key. It is
    // not in the list, so it has to be given the table itself.
    EXPECT_EQ(sub.second->cn_name(), "b");
    // The items are found by their new names.
    EXPECT_EQ(list.build_search(), (std::vector<std::string>{"a丙", "bb", "c丁", "a2丙-# 1"}));
}

// A view is a new list over the same items, so a change made through a view shows in the full list
// too.
TEST(PerWorkList, ViewsShareTheItems) {
    const NamesTable names = names_of({{"abc", "甲"}, {"def", "甲乙"}, {"甲", ""}});
    PerWorkList list;
    for (const char* name : {"abc", "def", "甲", "abc_g"}) list.append_name(name, names);

    // A search string is the key followed directly by the shown name. An item without a localised
    // name therefore has its key twice, as in "abc_gabc_g".
    EXPECT_EQ(list.build_search(),
              (std::vector<std::string>{"abc甲", "def甲乙", "甲甲", "abc_gabc_g"}));
    // Each filter entry pairs the text with its index in the list, so a hit can be traced back to
    // its item.
    EXPECT_EQ(list.build_filter()[3], (std::pair<std::size_t, std::string>{3, "abc_g"}));

    struct Case {
        const char* what;
        PerWorkList view;
        std::vector<std::string> expected;
    };
    // Indexes keep the order given and drop repeats: 2, 0, 2 gives "甲", "abc". build_skip()
    // returns the items whose export name is among the paths, whatever the folder: "甲.png" fits
    // both "abc", shown as "甲", and the item with the key "甲", while "def" is left out.
    const Case cases[] = {
        {"indexes", list.build_from_indexes({2, 0, 2}), {"甲", "abc"}},
        {"negative index", list.build_from_indexes({-1}), {"abc_g"}},
        {"skip", list.build_skip({"/out/甲.png", "/out/x/abc_g.png"}), {"abc", "甲", "abc_g"}},
        {"pattern", list.build_from_pattern(GlobalData::fp_build_up()), {"abc_g"}},
        {"pattern from start", list.build_from_pattern(rx::Regex("ab")), {"abc", "abc_g"}},
        {"no match", list.build_from_pattern(rx::Regex("zz")), {}},
        {"remove", list.remove({list["def"]}), {"abc", "甲", "abc_g"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys(c.view), c.expected) << c.what;
        // This compares the item pointers, so an equal copy would not pass.
        for (const auto& key : c.view.keys()) EXPECT_EQ(c.view[key], list[key]) << c.what;
    }
    // Four items allow indexes up to 3. The size check after it shows that neither the views nor
    // remove() took anything from the list itself.
    EXPECT_THROW(list.build_from_indexes({4}), IndexError);
    EXPECT_EQ(list.size(), 4u);
}

// Paths are compared with the cleaned name an export would get, not the raw one: "a/b" is found as
// "a-b.png".
TEST(PerWorkList, SkipRecognisesCleanedExportNames) {
    const NamesTable names = names_of({{"x", "a/b"}});
    PerWorkList list;
    list.append_name("x", names);
    EXPECT_EQ(keys(list.build_skip({"/out/a-b.png"})), std::vector<std::string>{"x"});
    // Device names and trailing dots are exported under their safe names too.
    PerWorkList devices;
    // The table has no names for these keys, so the keys themselves are cleaned: "con" becomes
    // "con-" and "hero." becomes "hero-". "aux.png" finds nothing, because that item's export name
    // is not plain "aux".
    devices.append_name("con", names);
    devices.append_name("hero.", names);
    devices.append_name("aux", names);
    EXPECT_EQ(keys(devices.build_skip({"/out/con-.png", "/out/hero-.png", "/out/aux.png"})),
              (std::vector<std::string>{"con", "hero."}));
}

}  // namespace
}  // namespace kestrune
