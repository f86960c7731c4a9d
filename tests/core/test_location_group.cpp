// The comparison of a loaded names table with the current one: classes and counts, the tree
// texts with their reversed marks, the three maps, and the order of the loaded table.
#include <gtest/gtest.h>

#include "structs_classes/location_group.h"
#include "structs_classes/memory_tree.h"

namespace kestrune {
namespace {

using json::Json;

// Each pair goes through set in the order written, so the order of the list is the order of the
// calls.
NamesTable table(std::initializer_list<std::pair<const char*, const char*>> entries) {
    NamesTable out;
    for (const auto& [key, value] : entries) out.set(key, value);
    return out;
}

// The four keys cover the cases to tell apart against the loaded table: a has another text there,
// b the same text, c is present here with an empty text, and d is missing there.
const NamesTable current = table({{"a", "甲"}, {"b", "乙"}, {"c", ""}, {"d", "丁"}});
// The order x, b, c, a is neither alphabetical nor that of the current table, so a result in
// another order shows up.
const Json loaded = Json::parse(R"({"x": "新", "b": "乙", "c": "丙", "a": "甲甲"})");

TEST(LocationList, ClassesAndCounts) {
    LocationList list;
    list.compare(current, loaded);
    EXPECT_EQ(list.keys(), (std::vector<std::string>{"x", "b", "c", "a"}));
    // Of the four loaded keys b is unchanged, x is unknown, and c and a differ: 1 + 1 + 2.
    EXPECT_EQ(list.exist_count, 1);
    EXPECT_EQ(list.new_count, 1);
    EXPECT_EQ(list.cover_count, 2);
    EXPECT_EQ(list["x"]->state, NEW);
    EXPECT_EQ(list["b"]->state, EXIST);
    // The current table has c with an empty text. Having the key is what counts, so this is COVER
    // and not NEW.
    EXPECT_EQ(list["c"]->state, COVER);
    EXPECT_EQ(list["a"]->state, COVER);
    EXPECT_EQ(list["a"]->old_data, "甲");
    EXPECT_EQ(list["a"]->val(), "甲甲");
    // An empty old text alone does not mark a new key, since c had one too; the state tells them
    // apart.
    EXPECT_EQ(list["x"]->old_data, "");
    EXPECT_EQ(list["b"]->parent, &list);
    EXPECT_EQ(list["a"]->to_string(), "键->\"a\"；值->\"甲甲\"");
    // Entries come from the loaded keys alone, so a key found just in the current table is not
    // listed.
    EXPECT_FALSE(list.contains("d"));
}

TEST(LocationList, TreeTextsUseReversedMarks) {
    LocationList list;
    list.compare(current, loaded);
    MemoryTree tree;
    list.add_to_tree(tree, tree.root());
    // The groups print as existing, covered, new, whatever the loaded order, while c still
    // precedes a inside its group. Covered entries alone carry a line with the old text, even when
    // that text is empty, as for c.
    EXPECT_EQ(tree.print(),
              "已经存在的本地化资源（1）\n"
              "  键->\"b\"；值->\"乙\"\n"
              "    本地化原始名：”b“\n"
              "    本地化名：”乙“\n"
              "覆盖原有的本地化资源（2）\n"
              "  键->\"c\"；值->\"丙\"\n"
              "    本地化原始名：”c“\n"
              "    原始本地化名称：”“\n"
              "    本地化名：”丙“\n"
              "  键->\"a\"；值->\"甲甲\"\n"
              "    本地化原始名：”a“\n"
              "    原始本地化名称：”甲“\n"
              "    本地化名：”甲甲“\n"
              "新增的的本地化资源（1）\n"
              "  键->\"x\"；值->\"新\"\n"
              "    本地化原始名：”x“\n"
              "    本地化名：”新“\n");
    EXPECT_EQ(tree.text(list.cover_root), "覆盖原有的本地化资源（2）");
    EXPECT_EQ(tree.children(list.new_root).size(), 1u);
}

TEST(LocationList, MapsFollowTheLoadedOrder) {
    LocationList list;
    list.compare(current, loaded);
    // Comparing the compact texts makes the key order count. The unchanged b is left out.
    EXPECT_EQ(json::to_compact(list.transform_all()),
              json::to_compact(Json::parse(R"({"x": "新", "c": "丙", "a": "甲甲"})")));
    EXPECT_EQ(json::to_compact(list.transform_new()), json::to_compact(Json{{"x", "新"}}));
    EXPECT_EQ(json::to_compact(list.transform_cover()),
              json::to_compact(Json::parse(R"({"c": "丙", "a": "甲甲"})")));
}

TEST(LocationList, EmptyLoadedTable) {
    LocationList list;
    list.compare(current, Json::object());
    MemoryTree tree;
    list.add_to_tree(tree, tree.root());
    EXPECT_EQ(tree.print(),
              "已经存在的本地化资源（0）\n覆盖原有的本地化资源（0）\n新增的的本地化资源（0）\n");
    for (const Json& map : {list.transform_all(), list.transform_new(), list.transform_cover()}) {
        // An empty result must still be an object: a null Json also answers true to empty(), so
        // the second check alone would let it through.
        EXPECT_TRUE(map.is_object());
        EXPECT_TRUE(map.empty());
    }
}

TEST(LocationList, AnyDifferenceInTheTextCovers) {
    // No trimming, case folding or special treatment of an empty text on either side: one trailing
    // space is enough for COVER.
    const struct {
        const char* now;
        const char* loaded;
        LocationState state;
    } cases[] = {
        {"Abc", "abc", COVER}, {"a b", "ab", COVER}, {"甲", "甲 ", COVER},
        {"", "甲", COVER},     {"甲", "", COVER},    {"甲", "甲", EXIST},
    };
    for (const auto& c : cases) {
        LocationList list;
        list.compare(table({{"k", c.now}}), Json{{"k", c.loaded}});
        EXPECT_EQ(list["k"]->state, c.state) << c.now << " / " << c.loaded;
    }
}

TEST(LocationList, RefusesTablesThatAreNotObjectsOfStrings) {
    for (const char* text :
         {R"(["a", "b"])", R"({"a": "甲", "b": 5})", R"({"a": null})", "\"x\""}) {
        const Json bad = Json::parse(text);
        EXPECT_TRUE(loaded_table_fault(bad).has_value()) << text;
        LocationList list;
        EXPECT_THROW(list.compare(current, bad), ValueError) << text;
        // In the table with a good a before the bad b, nothing of a may remain after the throw,
        // neither as an entry nor in a count.
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.new_count + list.exist_count + list.cover_count, 0);
    }
    EXPECT_EQ(loaded_table_fault(Json::parse(R"({"a": "甲", "b": 5})")), "“b”的值不是字符串");
    EXPECT_FALSE(loaded_table_fault(Json::object()).has_value());
}

}  // namespace
}  // namespace kestrune
