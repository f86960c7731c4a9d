// Hostile data files: the names tables and the settings are read from the stream, so that the
// first value of the wrong kind ends the read, values that only pass through are held to a
// budget that grows with the file, and what is read keeps the order of the text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "formats/json_stream.h"
#include "formats/json_text.h"
#include "platform/files.h"
#include "structs_classes/data_files.h"
#include "structs_classes/location_group.h"
#include "temp_dir.h"

namespace {

using namespace kestrune;
using json::Json;

std::string repeated(const std::string& item, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += (i == 0 ? "" : ", ") + item;
    return out;
}

// "中" in UTF-16LE, with its byte-order mark.
const std::string utf16_table = std::string("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\x2D\x4E\"\0}\0", 20);

TEST(HostileDataFiles, RefusedAtTheFirstValueOfTheWrongKind) {
    enum class Reader { names, settings, loaded };
    struct Case {
        const char* what;
        Reader reader;
        std::string text;
        const char* error;     // a part of the message; null when the file is read
        const char* expected;  // what was read, compactly (settings: the key "zz" alone)
    };
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::vector<Case> cases = {
        {"names: an array as a value", Reader::names, R"({"a": [{}, {}]})",
         "t.json: the value of \"a\" is not a string", nullptr},
        {"names: an object as a value", Reader::names, R"({"a": "x", "b": {"c": "d"}})",
         "the value of \"b\" is not a string", nullptr},
        {"names: a number as a value", Reader::names, R"({"a": 1})",
         "the value of \"a\" is not a string", nullptr},
        {"names: an array", Reader::names, R"([{}])", "the names table must be a JSON object",
         nullptr},
        {"names: cut short", Reader::names, R"({"a": "x")", "cannot parse", nullptr},
        {"names: a key twice", Reader::names, R"({"b": "1", "a": "2", "b": "3"})", nullptr,
         R"({"b": "3", "a": "2"})"},
        {"names: UTF-16", Reader::names, utf16_table, nullptr, "{\"a\": \"\\u4e2d\"}"},
        {"settings: an array", Reader::settings, "[" + repeated("{}", 1000) + "]",
         "the top level is not a JSON object", nullptr},
        {"settings: an unknown key nested too deep", Reader::settings, "{\"zz\": " + deep + "}",
         "nested deeper than 512 levels", nullptr},
        {"settings: an unknown key of more values than its size allows", Reader::settings,
         "{\"zz\": [" + repeated("0", 20000) + "]}", "JSON 值的个数超过上限", nullptr},
        {"settings: an unknown key passes through", Reader::settings,
         R"({"zz": {"b": [1, {"c": null}], "a": 2.5, "b": "again"}, "use_cn": true})", nullptr,
         R"({"b": "again", "a": 2.5})"},
        {"loaded: an object as a value", Reader::loaded, R"({"a": {}})",
         "t.json 的“a”的值不是字符串", nullptr},
        {"loaded: a list", Reader::loaded, R"(["a"])", "t.json 的内容不是一个 JSON 对象", nullptr},
        {"loaded: not JSON", Reader::loaded, R"({"a":)", "t.json 的内容不是 JSON（cannot parse",
         nullptr},
        {"loaded: in order", Reader::loaded, R"({"z": "1", "a": ""})", nullptr,
         R"({"z": "1", "a": ""})"},
    };
    const kestrune::testing::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = files::from_utf8(dir.touch("t.json", c.text));
        const auto read = [&]() -> std::string {
            std::vector<std::string> warnings;
            switch (c.reader) {
                case Reader::names:
                    return json::to_compact(load_names(file).to_json());
                case Reader::settings: {
                    const Json settings = load_settings(file, warnings);
                    EXPECT_EQ(settings.begin().key(), "zz");
                    return json::to_compact(settings.at("zz"));
                }
                case Reader::loaded:
                    return json::to_compact(parse_loaded_table(c.text, "t.json"));
            }
            return {};
        };
        try {
            const std::string got = read();
            if (c.error != nullptr) {
                ADD_FAILURE() << "read: " << got;
            } else {
                EXPECT_EQ(got, c.expected);
            }
        } catch (const Error& e) {
            if (c.error == nullptr) {
                ADD_FAILURE() << e.what();
            } else {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        }
    }
}

// The budget lets through what people write: an object of twenty thousand small numbers, whose
// members take eleven bytes each.
TEST(HostileDataFiles, TheBudgetAllowsOrdinaryFiles) {
    std::string table = "{";
    for (int i = 0; i < 20000; ++i)
        table += (i == 0 ? "\"k" : ", \"k") + std::to_string(i) + "\": 0";
    table += "}";
    EXPECT_EQ(json::parse(table, "table").size(), 20000u);
    EXPECT_GE(json::value_budget(0), 4096u);
}

}  // namespace
