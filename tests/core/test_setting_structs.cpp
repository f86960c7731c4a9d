// The settings holder: reserved names, store-once, silent lookups failures, links.
#include <gtest/gtest.h>

#include "structs_classes/setting_structs.h"

namespace kestrune {
namespace {

using json::Json;

// A default-constructed holder and one made from an empty object must act alike, and initial_val()
// has to cope with having no entries.
TEST(SettingHolder, EmptyHolderDoesNothing) {
    for (const SettingHolder& holder : {SettingHolder(), SettingHolder(Json::object())}) {
        EXPECT_TRUE(holder.empty());
        EXPECT_EQ(holder.get_dict(), Json::object());
        holder.initial_val();
    }
}

// "able" and "_index" are reserved, so they are dropped both from the JSON and by store(). Storing
// under a held key changes nothing: "z" stays 1, not 99. A new key goes to the end.
TEST(SettingHolder, KeepsOrderStoresOnceAndRefusesReservedNames) {
    SettingHolder holder(Json::parse(R"({"z": 1, "able": true, "a": {"k": "v"}, "_index": 3})"));
    EXPECT_EQ(holder.keys(), (std::vector<std::string>{"z", "a"}));
    holder.store("z", 99);
    holder.store("able", 1);
    holder.store("new", "x");
    EXPECT_EQ(holder["z"].value(), 1);
    EXPECT_EQ(holder.to_dict(), Json::parse(R"({"z": 1, "a": {"k": "v"}, "new": "x"})"));
    EXPECT_EQ(holder.get_dict(), holder.to_dict());
    // The reserved "able" entry must not leak into the member of the same name either.
    EXPECT_TRUE(holder.able.empty());
}

// The three keys are a reserved name, an absent one and a number in text form, which is not taken
// as a position. The unchanged size shows that a failed lookup inserts nothing.
TEST(SettingHolder, LookupOfAMissingKeyFailsWithoutAMessageAndChangesNothing) {
    SettingHolder holder(Json::parse(R"({"a": 1})"));
    for (const char* key : {"able", "b", "0"}) {
        try {
            (void)holder[key];
            FAIL() << key;
        } catch (const KeyError& e) {
            EXPECT_STREQ(e.what(), "");
        }
    }
    EXPECT_EQ(holder.size(), 1u);
}

// A link is a setter followed by a getter. initial_val() pushes entries out through the setters,
// and get_value() pulls values back in through the getters. A link for a key that is not held is
// ignored: its setter would fail the test.
TEST(SettingHolder, LinksMoveValuesBetweenEntriesAndControls) {
    SettingHolder holder(Json::parse(R"({"use_cn": false, "open_dir": true, "other": 5})"));
    Json shown_use_cn, shown_open_dir;
    Json control_use_cn = true;
    holder.link_dict({
        {"use_cn", {[&](const Json& v) { shown_use_cn = v; }, [&] { return control_use_cn; }}},
        {"missing", {[](const Json&) { FAIL(); }, [] { return Json(); }}},
    });
    // This link has a setter but no getter, so get_value() leaves "open_dir" at true.
    holder.link_val("open_dir", [&](const Json& v) { shown_open_dir = v; }, {});
    // An empty link leaves the one set before.
    holder.link_val("use_cn", {}, {});

    // The setter receives the entry's false although the control already says true, because this
    // direction never asks the getter.
    holder.initial_val();
    EXPECT_EQ(shown_use_cn, false);
    EXPECT_EQ(shown_open_dir, true);

    holder.get_value();  // only linked getters change entries
    EXPECT_EQ(holder.get_dict(), Json::parse(R"({"use_cn": true, "open_dir": true, "other": 5})"));

    Json map = Json::object();
    // An entry writes itself under its own key into a map the caller supplies.
    holder["other"].set_to_dict(map);
    EXPECT_EQ(map, Json::parse(R"({"other": 5})"));
}

}  // namespace
}  // namespace kestrune
