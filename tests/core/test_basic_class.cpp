// The keyed ordered container: positions, replacement in place, identity membership, walks that
// see changes made during them, and the filtered copies that share elements.
#include <gtest/gtest.h>

#include "structs_classes/basic_class.h"

namespace kestrune {
namespace {

using Info = BasicInfo<std::string>;
using List = BasicInfoList<Info>;

// Pins down the contract of a container that keeps shared elements in order and finds them by
// name, by position or by object. The helper info makes a fresh element on each call, so two calls
// with one name give equal keys but different objects, which the membership and filter tests rely
// on. walk_names turns a list into its names in walk order, so one comparison checks both content
// and order.
std::shared_ptr<Info> info(const std::string& name, const std::string& val = "v") {
    return std::make_shared<Info>(name, val);
}

std::vector<std::string> walk_names(const List& list) {
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e->name);
    return names;
}

TEST(BasicInfo, TextFormAndRebuild) {
    Info a("abc", "甲");
    EXPECT_EQ(a.to_string(), "Key:abc\nName:甲\n");
    a.rebuild_self(Info("other", "乙"));
    EXPECT_EQ(a.val(), "乙");
    EXPECT_EQ(a.name, "abc");
}

TEST(BasicInfoList, PositionsAndKeys) {
    List list({info("a"), info("b"), info("c")});
    EXPECT_EQ(list.at(0)->name, "a");
    // Negative positions count from the end: with three elements -1 is index 2 and -3 is index 0,
    // so the accepted range is -3 to 2.
    EXPECT_EQ(list.at(-1)->name, "c");
    EXPECT_EQ(list.at(-3)->name, "a");
    EXPECT_THROW(list.at(3), IndexError);
    EXPECT_THROW(list.at(-4), IndexError);
    EXPECT_EQ(list["b"]->name, "b");
    EXPECT_THROW(list.get("x"), KeyError);
    EXPECT_EQ(list.get_index("c"), 2u);
    // get_index goes by name here: a fresh element called b is found although the list holds
    // another object.
    EXPECT_EQ(list.get_index(*info("b")), 1u);
    EXPECT_FALSE(list.get_index("x").has_value());
    EXPECT_FALSE(List());
    EXPECT_TRUE(list);
}

TEST(BasicInfoList, StoringUnderAHeldKeyReplacesInPlace) {
    List list({info("a"), info("b"), info("c")});
    auto replacement = info("b", "new");
    list.store("b", replacement);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.get_index("b"), 1u);
    EXPECT_EQ(list.at(1), replacement);
    list.append_self(info("d"));
    EXPECT_EQ(walk_names(list), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(BasicInfoList, DeletingMovesLaterElementsUp) {
    List list({info("a"), info("b"), info("c")});
    list.erase_at(0);
    EXPECT_EQ(walk_names(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_THROW(list.erase("zz"), KeyError);
    EXPECT_THROW(list.erase_at(5), IndexError);
    list.erase("c");
    EXPECT_EQ(walk_names(list), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(list.contains("c"));
}

TEST(BasicInfoList, MembershipIsByKeyTextOrByTheVeryObject) {
    auto a = info("a", "1");
    List list({a});
    EXPECT_TRUE(list.contains(a));
    EXPECT_TRUE(list.contains("a"));
    // Same name and value, yet another object, so it is no member; a null pointer is none either.
    EXPECT_FALSE(list.contains(info("a", "1")));
    EXPECT_FALSE(list.contains(std::shared_ptr<Info>()));
}

TEST(BasicInfoList, WalkSeesChangesMadeDuringIt) {
    {
        // Deleting the element just yielded passes over the one that moves into its place.
        List list({info("a"), info("b"), info("c"), info("d")});
        std::vector<std::string> seen;
        for (const auto& e : list) {
            seen.push_back(e->name);
            if (e->name == "b") list.erase("b");
        }
        // b sits at position 1; once it is gone c takes that position, and the next step goes to
        // position 2, which now holds d.
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d"}));
    }
    {
        // Deleting ahead only skips the deleted one; appending is visited.
        List list({info("a"), info("b"), info("c")});
        std::vector<std::string> seen;
        for (const auto& e : list) {
            seen.push_back(e->name);
            if (e->name == "a") {
                list.erase("b");
                list.append_self(info("z"));
            }
        }
        // A range-for asks for end() only once, so reaching z shows that the end follows the
        // list's present size and is not a position fixed at the start.
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "z"}));
    }
}

TEST(BasicInfoList, FilteredCopiesShareElementsAndLeaveTheSourceAlone) {
    auto a = info("a"), b = info("b"), c = info("c");
    List list({a, b, c});
    List without_b = list.remove(std::vector{b});
    EXPECT_EQ(walk_names(without_b), (std::vector<std::string>{"a", "c"}));
    // This compares pointers: the copy holds the same object, so a change to its value would show
    // in both lists.
    EXPECT_EQ(without_b["a"], a);
    EXPECT_EQ(list.size(), 3u);
    // An equal element that is another object is not a member, so nothing is removed.
    EXPECT_EQ(list.remove(std::vector{info("b")}).size(), 3u);
    EXPECT_EQ(walk_names(list.remove(List({a, c}))), (std::vector<std::string>{"b"}));

    auto d = info("d");
    // get_new gives the elements of its argument that the list lacks, in the argument's order: a
    // is held already, so d and e remain.
    EXPECT_EQ(walk_names(list.get_new(std::vector{d, a, info("e")})),
              (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(walk_names(List({a}).get_new(list)), (std::vector<std::string>{"b", "c"}));
}

TEST(BasicInfoList, ExtendStopsAtTheFirstBadElement) {
    List list;
    try {
        list.extend({info("a"), nullptr, info("b")});
        FAIL() << "no failure";
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("is not able"), std::string::npos);
    }
    // a was added before the null was met and stays, while b is not reached, so extend is not all
    // or nothing.
    EXPECT_EQ(walk_names(list), (std::vector<std::string>{"a"}));
}

TEST(BasicInfoList, AppendNameFormDictSetSelfAndClear) {
    List list;
    EXPECT_EQ(list.append_name("a", std::string("1")), "a");
    // A name already held keeps its first value, unlike store, which replaces the element.
    list.append_name("a", std::string("2"));
    EXPECT_EQ(list["a"]->val(), "1");

    const std::vector<std::pair<std::string, std::string>> map = {{"z", "1"}, {"y", "2"}};
    List from_map = List::form_dict(map);
    EXPECT_EQ(walk_names(from_map), (std::vector<std::string>{"z", "y"}));
    from_map.set_self("y", Info("q", "9"));
    EXPECT_EQ(from_map["y"]->val(), "9");
    // set_self changes held elements only; an unknown key is an error, not an addition.
    EXPECT_THROW(from_map.set_self("x", Info("q", "9")), KeyError);
    from_map.clear();
    EXPECT_TRUE(from_map.empty());
}

}  // namespace
}  // namespace kestrune
